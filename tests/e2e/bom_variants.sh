#!/usr/bin/env bash
# BOM variants end to end: the README's example into a fresh site (options, values, expressions,
# rule, load-if and modular conditions checked through the site dump); the same file again finds
# everything and adds nothing; an update run (values added, replaced and removed, a default
# replaced, options deleted, "*" deletes, the rule updated); failing lines with the repeat file and
# its corrected rerun; report mode changing nothing.
E2E_TAG=bomvar
source "$(dirname "$0")/e2e_common.bash"

"$QVSITE" init --site-file "$EX/bom_site.json" >/dev/null
cp "$EX/bom_variants.cfg" "$EX/bom_variants.txt" .

texts() { dump VariantExpression | sed -n 's/^  text = //p' | sort; }
counts() { for c in VariantOption VariantOptionRev VariantExpression VariantExpressionBlock VariantRule ModularOption PSOccurrence; do echo "$c=$(count_class $c)"; done; }
dump_all() { for c in VariantOption VariantOptionRev VariantExpression VariantExpressionBlock VariantRule ModularOption PSOccurrence ItemRevision; do dump $c; done; }
values_of() { dump VariantOptionRev | awk -v o="\"$1\"" '$1=="option" {m=($NF==o)} m && $1=="values" {sub(/^  values = /, ""); print; m=0}'; }

# 1. Create run.
run_upload -m=BOM -i=bom_variants.txt -cfg=bom_variants.cfg
expect_rc 0
expect_in bom_variants.log "Finished Successfully."
for want in "L Option 'colour' created" "L Option '[EN-200]fuel' found." "OPTRULE CREATED" "M Option 'trim' created"; do
    expect_in bom_variants.log "$want"
done
grep -qE '^L OptRules +CREATED +- Successfully: \[1\]' bom_variants.log || fail "rule not counted"
texts >texts1.txt
for want in '"DEFAULT colour TO red"' '"SET size TO 14 IF colour = green"' \
    '"ERROR No matt green IF colour = green AND finish = matt"' \
    '"LOAD IF (colour = red OR colour = blue) AND (size >= 10 OR fuel != diesel)"'; do
    expect_in texts1.txt "$want"
done
[ "$(values_of colour)" = '["red", "blue", "green"]' ] || fail "colour values: $(values_of colour)"
dump VariantRule >rule.txt
expect_in rule.txt 'values = ["red", "14", "electric"]'
dump PSOccurrence >occ.txt
expect_in occ.txt 'mvl_condition = "trim = lux"'
dump ModularOption >mod.txt
expect_in mod.txt "definition = \"public 'trim' string \\\"Trim level\\\" = basic,lux default \\\"basic\\\"\""
counts >counts1.txt

# 2. The same file again: options, rule and modular option found, each load-if replaced, not added.
run_upload -m=BOM -i=bom_variants.txt -cfg=bom_variants.cfg
expect_rc 0
expect_in bom_variants.log "L Option 'colour' found. Update Options is off."
expect_in bom_variants.log "OPTRULE FOUND"
expect_in bom_variants.log "M Option 'trim' already exists"
expect_in bom_variants.log "Finished Successfully."
counts >counts2.txt
diff counts1.txt counts2.txt >&2 || fail "the second run added objects"
texts >texts2.txt
diff texts1.txt texts2.txt >&2 || fail "the second run changed expressions"

# 3. Report mode changes nothing.
dump_all >before.txt
run_upload -m=BOM -i=bom_variants.txt -cfg=bom_variants.cfg -report_file=report.txt
expect_rc 0
dump_all >after.txt
diff before.txt after.txt >/dev/null || fail "report mode changed the site"

# 4. Update run.
{ cat bom_variants.cfg; printf '%s\n' "UPDATE LEGACY VARIANT OPTION = ON" "UPDATE MODULAR VARIANT OPTION = ON" \
    "UPDATE LEGACY OPTRULE = ON"; } >update.cfg
cat >update.txt <<'DATA'
!~ParentID~ParentRev~ChildID~LVarOptName~LVarOptVal~LVarOptValAction~LVarOptDefVal~LVarOptAction~LVarRuleName~LVarRuleOptSet~MVarOptName~MVarOptAction~MVarOptVis~MVarOptValType~MVarOptVal
CAR-100~A~~colour~black~~blue~~~~~~~~
CAR-100~A~~size~16,18~replace~16~~~~~~~~
CAR-100~A~~finish~gloss~delete~~~~~~~~~
CAR-100~A~~roof~open,closed~~closed~~~~~~~~
CAR-100~A~~roof~~~~delete~~~~~~~
CAR-100~A~~finish~~~~delete~~~~~~~
CAR-100~A~~~~~~~SPORT~CAR-100;colour;=;blue~~~~~
CAR-100~A~~~~~~~~~*~DELETE~~~
CAR-100~A~~~~~~~~~trim~~private~integer~1,2
WH-500~A~~rim~15,16~~15~~~~~~~~
WH-500~A~~*~~~~DELETE~~~~~~~
DATA
run_upload -m=BOM -i=update.txt -cfg=update.cfg
expect_rc 0
for want in "L Option 'colour' updated" "L Option 'roof' created" "L Option 'roof' deleted" \
    "L Option 'finish' - Deleted 1 of 1 values" "L Option 'finish' delete failed" "OPTRULE UPDATED" \
    "Deleted 1 of 1 options" "M Option 'trim' created"; do
    expect_in update.log "$want"
done
[ "$(values_of colour)" = '["red", "blue", "green", "black"]' ] || fail "colour values: $(values_of colour)"
[ "$(values_of size)" = '["16", "18"]' ] || fail "size values: $(values_of size)"
[ "$(values_of finish)" = '["matt"]' ] || fail "finish values: $(values_of finish)"
texts >texts3.txt
expect_in texts3.txt '"DEFAULT colour TO blue"'
expect_not_in texts3.txt '"DEFAULT colour TO red"'
expect_in texts3.txt '"DEFAULT size TO 16"'
expect_not_in texts3.txt 'roof'
expect_not_in texts3.txt 'rim'
[ "$(grep -c '"DEFAULT colour' texts3.txt)" = 1 ] || fail "more than one default of colour"
dump VariantOption >opts.txt
expect_in opts.txt 'name = "finish"' # still named by the error-if: refused, nothing dangles
expect_not_in opts.txt 'name = "roof"'
expect_not_in opts.txt 'name = "rim"'
dump ModularOption >mod2.txt
expect_in mod2.txt "definition = \"private 'trim' integer \\\"\\\" = 1,2\""
dump VariantRule >rule2.txt
expect_in rule2.txt 'values = ["blue"]'
# the refused delete is the one error line of the repeat file
[ "$(grep -vc '^!' update.rep)" = 1 ] || { cat update.rep >&2; fail "repeat file of the update run"; }
expect_in update.rep 'CAR-100~A~~finish~~~~delete'

# 5. Failing lines: each gets a row error and its line in the repeat file, nothing half-written.
cat >bad.txt <<'DATA'
!~ParentID~ParentRev~ChildID~ChildRev~Qty~LVarOptName~LVarOptVal~LVarOptDefVal~LVarOptSetIfVal~LVarOptSetIfCond~LVarOptCondition~LVarRuleName~LVarRuleOptSet~MVarOptCondition
CAR-100~A~BAD-1~A~1~~~~~~CAR-100;colour;=~~~
CAR-100~A~BAD-2~A~1~~~~~~[CAR-100]colour~~~
CAR-100~A~BAD-3~A~1~~~~~~CAR-100;colour;=;red)~~~
CAR-100~A~BAD-4~A~1~~~~~~CAR-100;colour;=;red&CAR-100;nosuch;=;x~~~
CAR-100~A~BAD-5~A~1~~~~~~[NO-ITEM/A]colour = red~~~
CAR-100~A~BAD-6~A~1~~~~~~~~~paint = 1
CAR-100~A~~~~colour~~purple~~~~~~
CAR-100~A~~~~size~~~18~CAR-100;colour;=~~~~
CAR-100~A~~~~LONGNAME_OPTION_LONGNAME_OPTION_LONGNAME_OPTION_LONGNAME_OPTION_LONGNAME_OPTION_LONGNAME_OPTION_LONGNAME_OPTION_LONGNAME_OPTION_X~a~~~~~~~
CAR-100~A~~~~~~~~~~FAST~CAR-100;colour;=;white~
CAR-100~A~~~~[NOPE-9]colour~~~~~~~~
DATA
run_upload -m=BOM -i=bad.txt -cfg=update.cfg
expect_rc 0
for want in "Ignoring semicolon loadif clause (CAR-100;colour;=) with 3 parameters" \
    "Ignoring [Item]... loadif clause ([CAR-100]colour) with 2 parameters" \
    "Condition has a ')' without an open '('!" "Could not find option 'nosuch'." \
    "Error finding option item 'NO-ITEM' for clause '[NO-ITEM/A]colour = red'!" "Setting MVL condition failed!" \
    "Default value 'purple' not found for option 'colour'" "Error setting Set If condition!" \
    "Create new legacy option 'LONGNAME" "Value 'white' not found for option 'colour'" \
    "L Option item 'NOPE-9' not found"; do
    expect_in bad.log "$want"
done
expect_not_in bad.log "L Option default/rules set"
[ "$(grep -vc '^!' bad.rep)" = 11 ] || { cat bad.rep >&2; fail "the repeat file does not hold exactly the failing lines"; }
# nothing that the failing lines named was set on the new occurrences
dump PSOccurrence >occ_bad.txt
[ "$(grep -c 'variant_data = [A-Za-z0-9]* VariantExpressionBlock' occ_bad.txt)" = 1 ] || fail "a failing condition was stored"
[ "$(grep -c 'mvl_condition = "' occ_bad.txt)" = 1 ] || fail "a refused modular condition was stored"
texts >texts4.txt
expect_in texts4.txt '"DEFAULT colour TO blue"'
expect_not_in texts4.txt 'SET size TO 18'

# 6. The corrected repeat file finishes the job.
sed -e 's/CAR-100;colour;=~/CAR-100;colour;=;red~/' -e 's/\[CAR-100\]colour~/[CAR-100]colour = blue~/' \
    -e 's/=;red)~/=;red~/' -e 's/CAR-100;nosuch;=;x/CAR-100;size;=;16/' \
    -e 's/\[NO-ITEM\/A\]colour = red/[EN-200\/A]fuel = diesel/' -e 's/paint = 1/trim = 2/' -e 's/~purple~/~black~/' \
    -e 's/LONGNAME_[A-Z_]*X/stripe/' \
    -e 's/colour;=;white/colour;=;green/' -e 's/\[NOPE-9\]colour/[EN-200]fuel/' bad.rep >fixed.txt
run_upload -m=BOM -i=fixed.txt -cfg=update.cfg
expect_rc 0
expect_in fixed.log "Finished Successfully."
dump PSOccurrence >occ_fixed.txt
[ "$(grep -c 'variant_data = [A-Za-z0-9]* VariantExpressionBlock' occ_fixed.txt)" = 6 ] || fail "load-ifs of the corrected lines"
expect_in occ_fixed.txt 'mvl_condition = "trim = 2"'
texts >texts5.txt
for want in '"DEFAULT colour TO black"' '"SET size TO 18 IF colour = red"' '"LOAD IF colour = blue"' \
    '"LOAD IF colour = red AND size = 16"' '"LOAD IF fuel = diesel"'; do
    expect_in texts5.txt "$want"
done
dump VariantRule >rule3.txt
expect_in rule3.txt 'values = ["green"]'
# the set-if given again replaces the one the option holds
{ head -1 fixed.txt; grep '~size~~~18~' fixed.txt; } >setif.txt
run_upload -m=BOM -i=setif.txt -cfg=update.cfg
expect_rc 0
texts >texts_setif.txt
[ "$(grep -c '"SET size TO 18 IF colour = red"' texts_setif.txt)" = 1 ] || fail "the set-if was added again, not replaced"

# 7. Option lines under a parent that cannot be found are reported against it and applied nowhere.
printf '%s\n' "CREATE ITEMS = OFF" "CREATE REVS = OFF" "UPDATE LEGACY VARIANT OPTION = ON" >ghost.cfg
cat >ghost.txt <<'DATA'
!~ParentID~ParentRev~ChildID~LVarOptName~LVarOptVal~LVarRuleName~LVarRuleOptSet
GHOST-1~A~~colour~red,blue~~
GHOST-1~A~~~~GR~GHOST-1;colour;=;red
DATA
options_before=$(count_class VariantOption)
run_upload -m=BOM -i=ghost.txt -cfg=ghost.cfg
expect_rc 0
[ "$(grep -vc '^!' ghost.rep)" = 2 ] || { cat ghost.rep >&2; fail "the lines of a missing parent are not in the repeat file"; }
[ "$(count_class VariantOption)" = "$options_before" ] || fail "an option was made for a missing parent"
dump VariantRule >rule4.txt
expect_not_in rule4.txt '"GR"'

# 8. An unclosed "(" would change the condition's meaning: refused, nothing stored. An equality on a
#    value the option does not have is made as written, with a warning on its row.
cat >brackets.txt <<'DATA'
!~ParentID~ParentRev~ChildID~ChildRev~Qty~LVarOptCondition
CAR-100~A~BR-1~A~1~CAR-100;colour;=;red&(CAR-100;colour;=;blue|CAR-100;colour;=;green
CAR-100~A~BR-2~A~1~CAR-100;colour;=;pink
DATA
run_upload -m=BOM -i=brackets.txt -cfg=update.cfg
expect_rc 0
expect_in brackets.log "Condition has a '(' without a closing ')'!"
expect_in brackets.log "Value 'pink' not found for option 'colour'"
[ "$(grep -vc '^!' brackets.rep)" = 1 ] || { cat brackets.rep >&2; fail "repeat file of the bracket run"; }
expect_in brackets.rep 'BR-1'
texts >texts6.txt
expect_in texts6.txt '"LOAD IF colour = pink"'
expect_not_in texts6.txt 'colour = blue) OR'
# 9. The example with option lines refused for a set-if or error-if naming an option its item does
#    not have, each on a site of its own: every refused line is undone, and each refused option line
#    counts one "BVRs UPDATED" failure, whether or not its view revision is made by the same run and
#    whether or not the refused line is the parent's first. The later lines that name the option the
#    refused line was to make are refused in turn; when the refused line is the parent's first, the
#    parent it was to make goes with it and every later line of the parent follows it ("SAME BAD
#    PARENT"). Every line of the repeat file counts one failure, a child's line under a bad parent a
#    "Bad PARENT Occs" beside it.
SETIF7='7s/~petrol~~~/~petrol~diesel~EN-200;nosuch;=;x~/'
SETIF8='8s/~red~~~/~red~blue~CAR-100;nosuch;=;x~/'
SETIF9='9s/CAR-100;colour;=;green/CAR-100;nosuch;=;green/'
ERRIF10='10s/CAR-100;colour;=;green&/CAR-100;nosuch;=;green\&/'
# case | sed script | refused lines | BVRs UPDATED failures | items created
while IFS='|' read -r name script lines bvrs items; do
    mkdir "refused_$name"
    (
        cd "refused_$name"
        export QV_DATA="$PWD/site"
        "$QVSITE" init --site-file "$EX/bom_site.json" >/dev/null
        sed -e "$script" "$EX/bom_variants.txt" >v.txt
        ! cmp -s v.txt "$EX/bom_variants.txt" || fail "$name: the script changed nothing"
        run_upload -m=BOM -i=v.txt -cfg="$EX/bom_variants.cfg"
        expect_rc 0
        got=$(grep -oE '^\(00[0-9]+\)\[[0-9]+\] ItemRevision +[A-Z0-9-]+ / A +- Error setting L Option default/rules' v.log |
            sed -E 's/^\(00([0-9]+)\).*/\1/' | paste -sd, -)
        [ "$got" = "$lines" ] || { cat v.log >&2; fail "$name: option rows of the refused lines '$got', expected '$lines'"; }
        expect_in v.log "BVRs             UPDATED          - Successfully: [0], 	Failed: [$bvrs]"
        expect_in v.log "Items            CREATED          - Successfully: [$items], 	Failed: [0], Errors: [0]"
        failed=$(grep -v 'PARENT Occs' v.log | grep -o 'Failed: \[[0-9]*\]' | tr -dc '0-9\n' | awk '{n += $1} END {print n + 0}')
        [ "$failed" = "$(grep -vc '^!' v.rep)" ] || { cat v.log >&2; fail "$name: $failed failures for $(grep -vc '^!' v.rep) lines repeated"; }
    )
done <<CASES
line9|$SETIF9|09|1|3
line10|$ERRIF10|10|1|4
first|$SETIF8|08|1|1
two_lines|$SETIF9;$ERRIF10|09,10|2|3
two_parents|$SETIF7;$SETIF9;$ERRIF10|07,09,10|4|3
CASES
echo PASS
