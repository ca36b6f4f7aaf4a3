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
# the item's POR carries EX-GAMMA to the revisions on it: nothing is missing, nothing to warn of
expect_not_in prop.log "rides on a parent POR"
expect_in prop.log "Finished Successfully."

# 3. Report mode: the matched objects are reported, nothing changes.
before="$(dump ItemRevision)"
sed 's/issue/edition/' "$EX/propagation.txt" > report.txt
run_upload -i=report.txt -cfg="$EX/propagation.cfg" -report_file=report.out
expect_rc 0
expect_in report.log "PRPG REPORTED"
[ "$before" = "$(dump ItemRevision)" ] || fail "report mode changed revisions"

# 4. A path that comes back to the object being walked: a row error, the line in the repeat file and
#    none of it done; the corrected configuration finishes the job.
cat > cycle.cfg <<'CFG'
UPDATE ITEMS = ON
PROPAGATION PATH = Item:UPDATE:PROPAGATE
CFG
printf '!|ItemID|Item:object_desc.PROPAGATE\nEX-400|Walked once\n' > cycle.txt
run_upload -i=cycle.txt -cfg=cycle.cfg
expect_rc 0
expect_in cycle.log "Propagation of 'EX-400' along path 'Item:UPDATE:PROPAGATE' comes back to the object: not walked again!"
expect_in cycle.log "Propagation Objs UPDATED          - Successfully: [0], 	Failed: [1]"
printf '!|ItemID|Item:object_desc.PROPAGATE\nEX-400|Walked once\n' > expected.rep
diff -u cycle.rep expected.rep >&2 || fail "cycle repeat file"
! dump Item | grep_all -qF 'object_desc = "Walked once"' || fail "the failed line updated the object"
printf 'UPDATE ITEMS = ON\nPROPAGATION PATH = Item:UPDATE\n' > fixed.cfg
run_upload -i=cycle.rep -cfg=fixed.cfg -o=fixed.log -r=fixed.rep
expect_rc 0
expect_in fixed.log "Finished Successfully."
[ ! -f fixed.rep ] || fail "repeat file after the corrected run"
dump Item | grep_all -qF 'object_desc = "Walked once"' || fail "the corrected line did not update the object"

# 5. Configuration errors end the run before any line: an unknown type and an ATTR without a name.
printf 'PROPAGATION PATH = NoSuchType.ATTR=.Item\n' > bad.cfg
run_upload -i=cycle.txt -cfg=bad.cfg -o=bad.log
expect_in out.txt "** PROPAGATION TYPE ERROR: Could not find type 'NoSuchType'! **"
expect_in out.txt "There were 2 error(s) processing the configuration file!"

# 6. A line that makes its project and names it in the revisions' propagated project list. The
#    propagated column is no value of the new revision's own: the walk, after the project step,
#    finds the project and puts the revision on the item's POR, and the line goes in whole. The
#    same file again changes nothing and warns of nothing; a project the POR does not carry is
#    still named.
rm -rf "$QV_DATA"
projects_site_file pj_site.json PJ-2
make_site --site-file pj_site.json
printf '!|ItemID|RevID|Name|ProjID|ItemRevision:project_list.PROPAGATE\nP-1|A|Hub|PJ-1|PJ-1\n' > pj.txt
run_upload -i=pj.txt -cfg="$EX/propagation.cfg" -o=pj.log -r=pj.rep
expect_rc 0
expect_in pj.log "ITEM CREATED, PROJ CREATED, ITEM ASSIGNED"
expect_in pj.log "PRPG UPDATED"
expect_not_in pj.log "Could not find project"
expect_in pj.log "Finished Successfully."
[ ! -f pj.rep ] || fail "the line that makes its project went to the repeat file"
[ "$(attr_of Item P-1 project_list item_id)" = "[$(uid_of Project project_id PJ-1) Project \"PJ-1\"]" ] ||
    fail "P-1 not in PJ-1: $(attr_of Item P-1 project_list item_id)"
por="$(dump ProjectObjectRelation)"
grep_all -qF "propagation_obj_list = [$(uid_of ItemRevision item_revision_id A) ItemRevision \"Hub\"]" <<<"$por" ||
    fail "P-1/A not on the item's POR: $por"
run_upload -i=pj.txt -cfg="$EX/propagation.cfg" -o=pj2.log -r=pj2.rep
expect_rc 0
expect_in pj2.log "Finished Successfully."
expect_not_in pj2.log "rides on a parent POR"
[ ! -f pj2.rep ] || fail "the rerun left a repeat file"
# (the item's assignment, made again, only renews its POR's list-modified date)
[ "$(dump ProjectObjectRelation | grep -v proj_list_mod_date)" = "$(grep -v proj_list_mod_date <<<"$por")" ] ||
    fail "the rerun changed the PORs: $(dump ProjectObjectRelation)"
printf '!|ItemID|RevID|Name|ProjID|ItemRevision:project_list.PROPAGATE\nP-1|A|Hub|PJ-1|PJ-1,PJ-2\n' > pj_more.txt
run_upload -i=pj_more.txt -cfg="$EX/propagation.cfg" -o=pj_more.log
expect_rc 0
expect_in pj_more.log "Object 'P-1/A' rides on a parent POR and is not in project 'PJ-2'!"
expect_not_in pj_more.log "is not in project 'PJ-1'!"
echo "PASS"
