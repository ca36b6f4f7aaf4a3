#!/usr/bin/env bash
# Projects end to end: a PROJECTS run with teams and items, the same file again, failing lines with
# their repeat file and corrected rerun, report mode, item lines with ProjID and project lists,
# inactive projects and the list-modified date.
set -euo pipefail
E2E_TAG=projects
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"objects": [
 {"class": "Project", "values": {"project_id": "DORMANT", "project_name": "Dormant", "project_desc": "", "is_active": false}},
 {"class": "Project", "values": {"project_id": "LIST-A", "project_name": "List A", "project_desc": "", "is_active": true}},
 {"class": "Project", "values": {"project_id": "LIST-B", "project_name": "List B", "project_desc": "", "is_active": true}}
]}
JSON
"$QVSITE" init --site-file site.json >/dev/null

cat > projects.cfg <<'CFG'
CREATE PROJECTS = ON
UPDATE PROJECTS = ON
CREATE ITEMS = ON
CREATE REVS = ON
CFG

# 1. A PROJECTS run: projects with teams, items made and assigned; failing lines go to the repeat file.
long="$(printf 'X%.0s' $(seq 1 65))"
cat > projects.txt <<DATA
!|ProjID|ProjName|ProjDesc|ProjMemberUser|ProjMemberGroup|ProjMemberRole|ProjPrivUser|ItemID|RevID
ALPHA|Alpha|First project|user1|Engineering|Designer|user1|PA100|A
ALPHA|Alpha|First project|user1|Engineering|Designer|user1|PA101|A
BETA|||nobody|Engineering|||PA102|A
GAMMA||||NoGroup|||PA103|A
DELTA|||||NoRole||PA104|A
DORMANT||||Engineering|||PA105|A
$long|||||||PA106|A
DATA
run_upload -i=projects.txt -cfg=projects.cfg -m=PROJECTS
expect_rc 0
expect_in projects.log "PROJ CREATED, TEAM ASSIGNED"
expect_in projects.log "SAME PROJECT, PROJ UPDATED, TEAM ASSIGNED"
expect_in projects.log "Could not find user [nobody]"
expect_in projects.log "Could not find group [NoGroup]"
expect_in projects.log "Could not find role [NoRole]"
expect_in projects.log "Project 'DORMANT' is inactive and cannot be assigned."
expect_in projects.log "ITEM ASSIGN Failed"
expect_in projects.log "ProjID value 'XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX...' is longer than 64 characters!"
[ "$(attr_of Project ALPHA privileged_members project_id)" = "$(attr_of Project ALPHA privileged_members project_id | grep -F 'User "user1"')" ] ||
    fail "ALPHA's privileged members"
attr_of Item PA100 project_list item_id | grep -F 'Project "ALPHA"' >/dev/null || fail "PA100 not in ALPHA"
attr_of Item PA101 project_list item_id | grep -F 'Project "ALPHA"' >/dev/null || fail "PA101 not in ALPHA"
# the line naming an inactive project fails whole: its item goes with it
[ -z "$(attr_of Item PA105 project_list item_id)" ] || fail "the line of an inactive project left its item"
[ "$(attr_of Project DORMANT is_active project_id)" = "false" ] || fail "DORMANT activated"
# BETA, GAMMA and DELTA, made by lines whose team failed, go with them
[ "$(count_class Project)" = 4 ] || fail "expected 4 projects, got $(count_class Project)"
cat > expected.rep <<DATA
!|ProjID|ProjName|ProjDesc|ProjMemberUser|ProjMemberGroup|ProjMemberRole|ProjPrivUser|ItemID|RevID
BETA|||nobody|Engineering|||PA102|A
GAMMA||||NoGroup|||PA103|A
DELTA|||||NoRole||PA104|A
DORMANT||||Engineering|||PA105|A
$long|||||||PA106|A
DATA
expect_rep projects.rep expected.rep

# 2. The same file again: no project, POR or list entry twice.
pors="$(count_class ProjectObjectRelation)"
run_upload -i=projects.txt -cfg=projects.cfg -m=PROJECTS
[ "$(count_class Project)" = 4 ] || fail "projects made twice"
[ "$(count_class ProjectObjectRelation)" = "$pors" ] || fail "PORs made twice"
[ "$(attr_of Item PA100 project_list item_id)" = "$(attr_of Item PA100 project_list item_id | grep -v 'ALPHA.*ALPHA')" ] ||
    fail "list entry twice"

# The corrected lines finish the job.
cat > fixed.txt <<'DATA'
!|ProjID|ProjName|ProjDesc|ProjMemberUser|ProjMemberGroup|ProjMemberRole|ProjPrivUser|ItemID|RevID
BETA|||user1|Engineering|||PA102|A
GAMMA||||Engineering|||PA103|A
DELTA|||||Designer||PA104|A
DATA
run_upload -i=fixed.txt -cfg=projects.cfg -m=PROJECTS
expect_rc 0
[ ! -f fixed.rep ] || fail "repeat file after the corrected run"
for p in BETA GAMMA DELTA; do
    [ "$(attr_of Project $p team_members project_id)" != "[]" ] || fail "$p has no team"
done
attr_of Item PA103 project_list item_id | grep -F 'Project "GAMMA"' >/dev/null || fail "PA103 not in GAMMA"

# 3. Report mode changes nothing.
before="$(dump Project; dump ProjectObjectRelation)"
printf '!|ProjID|ItemID|RevID\nNEWONE|PA100|A\n' > report.txt
run_upload -i=report.txt -cfg=projects.cfg -m=PROJECTS -report_file=report.out
expect_rc 0
expect_in report.log "PROJECT NOT FOUND"
[ "$before" = "$(dump Project; dump ProjectObjectRelation)" ] || fail "report mode changed projects"

# 4. Item lines: a ProjID column and project-list values (append, replace, remove, NULL).
cat > items.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
UPDATE ITEMS = ON
CREATE PROJECTS = ON
CFG
cat > items.txt <<'DATA'
!|ItemID|RevID|ProjID|I:project_list
IL1|A|ITEMPRJ|LIST-A,LIST-B
IL2|A||LIST-A
IL3|A||LIST-A,LIST-A
DATA
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
expect_in items.log "PROJ CREATED, ITEM ASSIGNED"
attr_of Item IL1 project_list item_id | grep -F 'Project "ITEMPRJ"' >/dev/null || fail "IL1 not in ITEMPRJ"
attr_of Item IL1 project_list item_id | grep -F 'Project "LIST-B"' >/dev/null || fail "IL1 not in LIST-B"
[ "$(attr_of Item IL3 project_list item_id | grep -o 'LIST-A' | wc -l)" = 1 ] || fail "IL3 holds LIST-A twice"
printf '!|ItemID|RevID|I:project_list.REPLACE\nIL1|A|LIST-B\nIL2|A|NOSUCH\n' > replace.txt
run_upload -i=replace.txt -cfg=items.cfg
expect_in replace.log "Could not find project 'NOSUCH'!"
[ "$(attr_of Item IL1 project_list item_id | grep -c 'LIST-A')" = 0 ] || fail "REPLACE kept LIST-A"
attr_of Item IL1 project_list item_id | grep -F 'Project "LIST-B"' >/dev/null || fail "REPLACE lost LIST-B"
attr_of Item IL2 project_list item_id | grep -F 'LIST-A' >/dev/null || fail "REPLACE with an unknown id stripped IL2"
printf '!|ItemID|RevID|I:project_list.REMOVE\nIL3|A|LIST-A\n' > remove.txt
run_upload -i=remove.txt -cfg=items.cfg
[ "$(attr_of Item IL3 project_list item_id)" = "[]" ] || fail "REMOVE left IL3 in LIST-A"
printf '!|ItemID|RevID|I:project_list\nIL2|A|NULL\n' > null.txt
run_upload -i=null.txt -cfg=items.cfg
[ "$(attr_of Item IL2 project_list item_id)" = "[]" ] || fail "NULL left IL2 in its projects"

# 5. PROJECT ASSIGN INACTIVE PROJECTS: assigned, and the project is inactive again afterwards.
printf 'PROJECT ASSIGN INACTIVE PROJECTS = ON\n' >> items.cfg
printf '!|ItemID|RevID|I:project_list\nIL4|A|DORMANT\n' > inactive.txt
run_upload -i=inactive.txt -cfg=items.cfg
expect_rc 0
expect_in inactive.log "Finished Successfully."
attr_of Item IL4 project_list item_id | grep -F 'Project "DORMANT"' >/dev/null || fail "IL4 not in DORMANT"
[ "$(attr_of Project DORMANT is_active project_id)" = "false" ] || fail "DORMANT left active"

# 6. PROJECT UPDATE VOMP DATE off: a POR made by the assignment keeps no list-modified date.
printf 'PROJECT UPDATE VOMP DATE = OFF\n' >> items.cfg
printf '!|ItemID|RevID|I:project_list\nIL5|A|LIST-A\n' > vomp.txt
run_upload -i=vomp.txt -cfg=items.cfg
expect_rc 0
por="$(dump ProjectObjectRelation | awk '/^ProjectObjectRelation/ {d=""} $1=="proj_list_mod_date" {d=$3} /top_level_proj_obj/ && /"IL5"/ {f=1} f && !p && $1=="proj_list_mod_date" {print $3; p=1}')"
[ "$por" = "null" ] || fail "list-modified date set with PROJECT UPDATE VOMP DATE off: $por"
# Leaving the last project deletes the POR whose date is then written back: nothing fails.
printf '!|ItemID|RevID|I:project_list\nIL5|A|NULL\n' > vomp_null.txt
run_upload -i=vomp_null.txt -cfg=items.cfg
expect_rc 0
expect_in vomp_null.log "Finished Successfully."
[ "$(attr_of Item IL5 project_list item_id)" = "[]" ] || fail "NULL with the date kept left IL5 in LIST-A"

# 7. The trace names why a step did nothing: an empty description, an inactive project, a POR to
#    keep the date of that is not there yet.
printf '!|ProjID|ProjName|ItemID|RevID\nTRACED|Traced|PT100|A\nDORMANT||PT101|A\n' > traced.txt
run_upload -i=traced.txt -cfg=projects.cfg -m=PROJECTS -debug=3
expect_in err.txt "No Project description supplied."
grep -Eq "^ +NUV_UPL_process_general_properties returned \[0\]$" err.txt || fail "no trace of the project's general properties"
expect_in err.txt 'LEAVE Function "NUV_UPL_project_assign_obj( Inactive project(s) found )()"'
printf '!|ItemID|RevID|I:project_list\nIL6|A|LIST-A\n' > vomp_traced.txt
run_upload -i=vomp_traced.txt -cfg=items.cfg -debug=3
expect_rc 0
expect_in err.txt 'LEAVE Function "NUV_UPL_project_get_vomp_date(Could not find ProjectObjectRelation)()"'
echo "PASS"
