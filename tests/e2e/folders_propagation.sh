#!/usr/bin/env bash
# Propagation end to end, and the folder, project and propagation examples run against fresh sites:
# values carried to revisions, project lists on PORs, the same file again, a propagation cycle as a
# row error with its repeat file, and report mode.
set -euo pipefail
E2E_TAG=propagation
source "$(dirname "$0")/e2e_common.bash"

# 1. The examples: projects (teams, items assigned), then folders filing those items.
"$QVSITE" init --site-file "$EX/items_site.json" >/dev/null
run_upload -i="$EX/projects.txt" -cfg="$EX/projects.cfg" -m=PROJECTS -o=projects.log -r=projects.rep
expect_rc 0
expect_in projects.log "Finished Successfully."
expect_in projects.log "PROJ CREATED, TEAM ASSIGNED"
[ "$(count_class Project)" = 2 ] || fail "projects example: $(count_class Project) projects"
run_upload -i="$EX/folders.txt" -cfg="$EX/folders.cfg" -m=FOLDERS -o=folders.log -r=folders.rep
expect_rc 0
expect_in folders.log "Finished Successfully."
mech="$(dump Folder | awk '$1=="object_name" {m=($3=="\"Mechanical\"")} m && $1=="contents" {print}')"
[ "$(echo "$mech" | grep -o ' Item ' | wc -l)" = 2 ] || fail "folders example: Mechanical holds $mech"

# 2. The propagation example: the item's values reach its revisions; the second revision rides on
#    the item's project-object relation.
rm -rf "$QV_DATA"
"$QVSITE" init >/dev/null
run_upload -i="$EX/propagation.txt" -cfg="$EX/propagation.cfg" -o=prop.log -r=prop.rep
expect_rc 0
expect_in prop.log "Finished Successfully."
expect_in prop.log "PRPG UPDATED"
dump ItemRevision | grep -F 'object_desc = "Hub, second issue"' >/dev/null || fail "value not propagated"
dump ProjectObjectRelation | grep -F 'propagation_obj_list = [' | grep -F 'ItemRevision' >/dev/null ||
    fail "revision not on the item's POR"
pors="$(count_class ProjectObjectRelation)"
list="$(dump ProjectObjectRelation | grep propagation_obj_list)"
# The same file again: no POR and no list entry twice.
run_upload -i="$EX/propagation.txt" -cfg="$EX/propagation.cfg" -o=prop.log -r=prop.rep
expect_rc 0
[ "$(count_class ProjectObjectRelation)" = "$pors" ] || fail "PORs made twice"
expect_in prop.log "CARRIED BY PARENT POR"
expect_not_in prop.log "ITEMREVISION ASSIGNED"
[ "$(dump ProjectObjectRelation | grep propagation_obj_list)" = "$list" ] || fail "POR list entry twice"

# 3. Report mode: the matched objects are reported, nothing changes.
before="$(dump ItemRevision)"
sed 's/issue/edition/' "$EX/propagation.txt" > report.txt
run_upload -i=report.txt -cfg="$EX/propagation.cfg" -report_file=report.out
expect_rc 0
expect_in report.log "PRPG REPORTED"
[ "$before" = "$(dump ItemRevision)" ] || fail "report mode changed revisions"

# 4. A path that comes back to the object being walked: a row error, the line in the repeat file,
#    the rest of the line done; the corrected configuration finishes the job.
cat > cycle.cfg <<'CFG'
UPDATE ITEMS = ON
PROPAGATION PATH = Item:UPDATE:PROPAGATE
CFG
printf '!|ItemID|Item:object_desc.PROPAGATE\nEX-400|Walked once\n' > cycle.txt
run_upload -i=cycle.txt -cfg=cycle.cfg
expect_rc 0
expect_in cycle.log "Propagation of 'EX-400' along path 'Item:UPDATE:PROPAGATE' comes back to the object: not walked again!"
expect_in cycle.log "Propagation Objs UPDATED          - Successfully: [1], 	Failed: [1]"
printf '!|ItemID|Item:object_desc.PROPAGATE\nEX-400|Walked once\n' > expected.rep
diff -u cycle.rep expected.rep >&2 || fail "cycle repeat file"
dump Item | grep -F 'object_desc = "Walked once"' >/dev/null || fail "the object itself was not updated"
printf 'UPDATE ITEMS = ON\nPROPAGATION PATH = Item:UPDATE\n' > fixed.cfg
run_upload -i=cycle.rep -cfg=fixed.cfg -o=fixed.log -r=fixed.rep
expect_rc 0
expect_in fixed.log "Finished Successfully."
[ ! -f fixed.rep ] || fail "repeat file after the corrected run"

# 5. Configuration errors end the run before any line: an unknown type and an ATTR without a name.
printf 'PROPAGATION PATH = NoSuchType.ATTR=.Item\n' > bad.cfg
run_upload -i=cycle.txt -cfg=bad.cfg -o=bad.log
expect_in out.txt "** PROPAGATION TYPE ERROR: Could not find type 'NoSuchType'! **"
expect_in out.txt "There were 2 error(s) processing the configuration file!"
echo "PASS"
