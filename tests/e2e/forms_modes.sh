#!/usr/bin/env bash
# Forms modes end to end: the example (GenericForm under revisions with F: and FD: columns), then
# CREATE_FORMS (found forms only reported), UPDATE_FORMS (missing forms only reported), FORMS
# (update), an unknown form type and a form without a parent.
E2E_TAG=forms
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
"$QVSITE" init >/dev/null
cp "$NUV_SOURCE_DIR/examples/forms.cfg" "$NUV_SOURCE_DIR/examples/forms.txt" .

# One attribute of the form called $1.
form_attr() { dump GenericForm | awk -v n="  object_name = \"$1\"" -v a="  $2 = " '
    /^GenericForm /{if (m) print v; m=0; v=""} $0==n {m=1} index($0,a)==1 {v=substr($0,length(a)+1)}
    END {if (m) print v}'; }

# 1. The example: three forms, attached to their revisions, attribute and date columns set.
run_upload -i=forms.txt -cfg=forms.cfg -m=FORMS
expect_rc 0
expect_in forms.log "Finished Successfully."
expect_in forms.log "Forms            CREATED          - Successfully: [3]"
[ "$(count_class GenericForm)" = 3 ] || fail "expected 3 forms, got $(count_class GenericForm)"
[ "$(form_attr 'Test report' text_value)" = '"Passed"' ] || fail "text_value: $(form_attr 'Test report' text_value)"
[ "$(form_attr 'Test report' int_value)" = 12 ] || fail "int_value"
[ "$(form_attr 'Test report' date_value)" = '2026-03-15 09:30:00' ] || fail "date_value: $(form_attr 'Test report' date_value)"
[ "$(form_attr 'Test report' object_desc)" = '"Bench test results"' ] || fail "description"
expect_in forms.log "ORDA_specification(Rev)"

# 2. CREATE_FORMS: existing forms are only reported, never updated, even with UPDATE FORMS on.
cat > change.txt <<'DATA'
!|ItemID|RevID|FormName|F:text_value
EX-4001|A|Test report|Changed
EX-4003|A|Fresh form|New
DATA
printf 'UPDATE FORMS = ON\n' >> forms.cfg
run_upload -i=change.txt -cfg=forms.cfg -m=CREATE_FORMS
expect_rc 0
expect_in change.log "FORM FOUND"
expect_in change.log "FORM CREATED"
[ "$(form_attr 'Test report' text_value)" = '"Passed"' ] || fail "CREATE_FORMS updated a form"
[ "$(count_class GenericForm)" = 4 ] || fail "CREATE_FORMS did not create the new form"

# 3. UPDATE_FORMS: found forms are updated, missing ones only reported.
cat > upd.txt <<'DATA'
!|ItemID|RevID|FormName|F:text_value
EX-4001|A|Test report|Changed
EX-4001|A|No such form|Never
DATA
run_upload -i=upd.txt -cfg=forms.cfg -m=UPDATE_FORMS
expect_rc 0
expect_in upd.log "FORM UPDATED"
expect_in upd.log "FORM NOT FOUND"
expect_in upd.log "Forms            NOT FOUND"
[ "$(form_attr 'Test report' text_value)" = '"Changed"' ] || fail "UPDATE_FORMS did not update"
[ "$(count_class GenericForm)" = 4 ] || fail "UPDATE_FORMS created a form"

# 4. FORMS: the same file again finds and updates, creates nothing.
run_upload -i=forms.txt -cfg=forms.cfg -m=FORMS
expect_rc 0
expect_not_in forms.log "FORM CREATED"
[ "$(count_class GenericForm)" = 4 ] || fail "FORMS rerun created forms"
[ "$(form_attr 'Test report' text_value)" = '"Passed"' ] || fail "FORMS did not update"

# 5. An unknown form type on a line: a row error and the line in the repeat file; a form name too
#    long for its field is refused the same way.
long=$(printf 'f%.0s' $(seq 1 140))
cat > badtype.txt <<DATA
!|ItemID|RevID|FormName|FormType
EX-4001|A|Odd form|NoSuchForm
EX-4001|A|$long|GenericForm
DATA
run_upload -i=badtype.txt -cfg=forms.cfg -m=FORMS
expect_in badtype.log "The Form Type [NoSuchForm] does not exist!"
expect_in badtype.log "ERROR: Unknown Form Type"
expect_in badtype.log "The FormName value is longer than 128 characters!"
[ "$(grep -vc '^!' badtype.rep)" = 2 ] || fail "repeat file should hold both lines"
[ "$(count_class GenericForm)" = 4 ] || fail "a bad line created a form"

# 6. No item columns: the form has no parent and is found by name and type.
cat > plain.txt <<'DATA'
!|FormName|F:int_value
Loose form|5
Loose form|6
DATA
run_upload -i=plain.txt -cfg=forms.cfg -m=FORMS
expect_rc 0
[ "$(count_class GenericForm)" = 5 ] || fail "a form without parent was not created once"
[ "$(form_attr 'Loose form' int_value)" = 6 ] || fail "the second line did not update the form"
# A new form without a parent is only filed: its row gives the type, the name column stays empty.
grep -qE "GenericForm +FORM CREATED" plain.log || { cat plain.log; fail "the new form's row names it"; }

# 7. The form type comes from -ft=, from a FormType column or from FORM TYPE, in each forms mode;
#    with none of them the run ends at the header; a form type from FORM TYPE is echoed as the
#    preference's value. A form only found or missing leaves the name column of its row empty.
grep -v '^FORM TYPE' forms.cfg > notype.cfg
for way in arg column option; do
    n=0
    for mode in CREATE_FORMS UPDATE_FORMS FORMS; do
        n=$((n + 1))
        args=(-cfg=notype.cfg)
        header='!|ItemID|RevID|FormName|F:int_value'
        line="EX-4001|A|By $way|$n"
        case $way in
        arg) args+=(-ft=GenericForm) ;;
        column) header='!|ItemID|RevID|FormName|FormType|F:int_value'; line="EX-4001|A|By $way|GenericForm|$n" ;;
        option) args=(-cfg=forms.cfg) ;;
        esac
        printf '%s\n%s\n' "$header" "$line" > way.txt
        run_upload -i=way.txt "-m=$mode" "${args[@]}"
        expect_rc 0
        expect_in way.log "Finished Successfully."
        [ $way != option ] || expect_in out.txt "[PRF] NUV_IMP_Form_Type                   =  [GenericForm]"
        [ "$(form_attr "By $way" int_value)" = "$n" ] || fail "$mode, form type by $way: int_value $(form_attr "By $way" int_value)"
    done
done
printf '!|ItemID|RevID|FormName\nEX-4001|A|By arg\n' > found.txt
run_upload -i=found.txt -m=CREATE_FORMS -ft=GenericForm -cfg=notype.cfg
grep -qE "GenericForm +FORM FOUND" found.log || { cat found.log; fail "the found form's row names it"; }
printf '!|ItemID|RevID|FormName\nEX-4001|A|Not there\n' > missing.txt
run_upload -i=missing.txt -m=UPDATE_FORMS -ft=GenericForm -cfg=notype.cfg
grep -qE "GenericForm +FORM NOT FOUND" missing.log || { cat missing.log; fail "the missing form's row names it"; }
printf '!|ItemID|RevID|FormName\nEX-4001|A|No type\n' > none.txt
run_upload -i=none.txt -m=CREATE_FORMS -cfg=notype.cfg
[ "$RC" -ne 0 ] || fail "a forms run without any form type went on"
expect_in out.txt "ERROR: There is no form type defined!"

# 8. CREATE_FORMS and UPDATE_FORMS without item or object columns: the FormName column names the
#    line's form, which has no parent. It is created, then updated, and related to nothing; a form
#    that UPDATE_FORMS does not find gets its own row and is not made.
printf '!|FormName|F:int_value\nFree form|7\n' > free.txt
run_upload -i=free.txt -m=CREATE_FORMS -cfg=notype.cfg -ft=GenericForm
expect_rc 0
expect_in free.log "Finished Successfully."
grep -qE "GenericForm +FORM CREATED" free.log || { cat free.log; fail "CREATE_FORMS gave the free form no row"; }
expect_in free.log "Forms            CREATED          - Successfully: [1]"
[ "$(form_attr 'Free form' int_value)" = 7 ] || fail "CREATE_FORMS did not make the free form"
printf '!|FormName|F:int_value\nFree form|8\nNo free form|9\n' > free.txt
run_upload -i=free.txt -m=UPDATE_FORMS -cfg=notype.cfg -ft=GenericForm
expect_rc 0
grep -qE "GenericForm +Free form +FORM UPDATED" free.log || { cat free.log; fail "UPDATE_FORMS gave the free form no row"; }
grep -qE "GenericForm +FORM NOT FOUND" free.log || { cat free.log; fail "the missing free form got no row"; }
[ "$(form_attr 'Free form' int_value)" = 8 ] || fail "UPDATE_FORMS did not update the free form"
[ "$(dump_lines GenericForm '"No free form"')" = 0 ] || fail "UPDATE_FORMS made a form"
[ "$(dump_lines GenericForm '"Free form"')" = 1 ] || fail "the free form was made twice"
[ "$(dump_lines OrdaRelation 'GenericForm "Free form"')" = 0 ] || fail "a form without parent was related to something"

# 9. An Object column still names the form's parent in each forms mode; an Object value that names
#    nothing is a row error and a repeat line, never a line that does nothing in silence.
rev=$(dump ItemRevision | awk '/^ItemRevision /{u=$2} !d && $1=="object_name" && $3=="\"EX-4002\""{print u; d=1}')
[ -n "$rev" ] || fail "no revision of EX-4002"
for mode in CREATE_FORMS FORMS; do
    printf '!|Object|FormName|F:int_value\n%s|Under %s|3\nNOSUCHUID|Lost %s|4\n' "$rev" $mode $mode > obj.txt
    run_upload -i=obj.txt "-m=$mode" -cfg=forms.cfg
    expect_rc 0
    grep -qE "GenericForm +Under $mode +FORM CREATED, RELATION PASTED" obj.log || { cat obj.log; fail "$mode: no form under the object"; }
    expect_in obj.log "Error getting object from tag 'NOSUCHUID' for 'Object'!"
    expect_rep obj.rep <(head -1 obj.txt; tail -1 obj.txt)
    under=$(dump OrdaRelation | awk -v f="GenericForm \"Under $mode\"" '$1=="primary_object" {p=index($0, "ItemRevision \"EX-4002\"")}
        $1=="secondary_object" && p && index($0, f) {n++} END {print n+0}')
    [ "$under" = 1 ] || fail "$mode: the form is not related to the object once but $under times"
    [ "$(dump_lines GenericForm "\"Lost $mode\"")" = 0 ] || fail "$mode: a form without its object was made"
done
echo "forms e2e passed"
