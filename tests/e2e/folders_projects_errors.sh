#!/usr/bin/env bash
# The toolkit errors of the folder and project modes, end to end: each case makes one toolkit call
# fail and checks the error line of the log, its code and its text, which users search logs for.
set -euo pipefail
E2E_TAG=fl_pj_errors
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"objects": [
 {"class": "Project", "values": {"project_id": "DORMANT", "project_name": "Dormant", "project_desc": "", "is_active": false}}
]}
JSON
"$QVSITE" init --site-file site.json >/dev/null

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID|Name\nE100|A|Bolt\nE101|A|Nut\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0

printf 'TOP FOLDER = Library\n' > folders.cfg
printf 'TOP FOLDER = Archive\nTOP FOLDER TYPE = Folder\nPUT FAILS IN NEWSTUFF = ON\n' > create.cfg
printf 'CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\n' > projects.cfg
printf 'CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\nPROJECT ASSIGN INACTIVE PROJECTS = ON\n' > inactive.cfg
printf 'CREATE PROJECTS = ON\nUPDATE PROJECTS = ON\nPROJECT APPEND MEMBERS = ON\n' > append.cfg

# One case: a name, the run's mode, configuration and data lines, the failing call, and the text of
# the error line that names the failure.
check_error() {
    local name="$1" mode="$2" cfg="$3" data="$4" inject="$5" text="$6"
    printf '%b' "$data" > "$name.txt"
    QV_FAULT_INJECT="$inject" run_upload -i="$name.txt" -cfg="$cfg" -m="$mode"
    expect_rc 0
    local code="${inject#*=}"
    code="${code%@*}"
    grep -F "[HDK $code]: [" "$name.log" | grep -F "] $text line [" >/dev/null ||
        { cat "$name.log" >&2; fail "$name: no error line [HDK $code] '$text'"; }
}

check_error fl_attach FOLDERS folders.cfg '!|FolderPath|FolderType|ItemID\nStd/Screws|Folder|E100\n' \
    "DIR_insert=515001" "DIR_insert_instances failed!"
check_error fl_attach_save FOLDERS folders.cfg '!|FolderPath|FolderType|ItemID\nStd/Screws|Folder|E101\n' \
    "ENT_save=515001@2" "ENT_save after DIR_insert failed!"
check_error fl_query FOLDERS folders.cfg '!|FolderPath|FolderType|ItemID\nOther/Bins|Folder|E100\n' \
    "RUX_execute_enquiry=515001@2" "Failed to run folder query for class 'Folder'"
check_error fl_insert FOLDER_CREATE create.cfg '!|Folder|FolderDesc\n2025/Q1|\n' \
    "DIR_insert=515001" "DIR_insert failed!"
check_error fl_newstuff FOLDER_CREATE create.cfg '!|Folder|FolderDesc\n2026/Q1|\n' \
    "DIR_user_update_newstuff_folder=515001" "DIR_user_update_newstuff_folder failed!"
check_error fl_details FOLDER_CREATE create.cfg '!|Folder|FolderDesc\n2027/Q1|\n' \
    "ENT_save=515001@1" "ENT_save after DIR_create failed!"

check_error pj_create PROJECTS projects.cfg '!|ProjID\nPJ1\n' \
    "PGM_create_project=515001" "PGM_create_project failed!"
check_error pj_group PROJECTS projects.cfg '!|ProjID|ProjMemberGroup\nPJ2|Engineering\n' \
    "ORG_find_group=515001" "ORG_find_group failed!"
check_error pj_user PROJECTS projects.cfg '!|ProjID|ProjMemberUser\nPJ2|user1\n' \
    "ORG_find_user2=515001" "ORG_find_user failed!"
check_error pj_role PROJECTS projects.cfg '!|ProjID|ProjMemberGroup|ProjMemberRole\nPJ2|Engineering|Designer\n' \
    "ORG_find_role2=515001" "ORG_find_role failed!"
check_error pj_team PROJECTS projects.cfg '!|ProjID|ProjMemberGroup\nPJ3|Engineering\n' \
    "PGM_assign_team=515001" "PGM_assign_team failed!"
check_error pj_assign PROJECTS projects.cfg '!|ProjID|ItemID|RevID\nPJ4|E100|A\n' \
    "PGM_assign_objects=515001" "Assign project failed!  PGM_assign_objects failed!"
check_error pj_activate PROJECTS inactive.cfg '!|ProjID|ItemID|RevID\nDORMANT|E101|A\n' \
    "PGM_activate_project=515001" "Failed to activate project 'DORMANT (Dormant)'"
# Members appended to a project of an earlier line: the members step and the privileged step.
check_error pj_members PROJECTS append.cfg '!|ProjID|ProjMemberGroup|ProjPrivUser\nAP1|Engineering|\nAP1|Engineering|user1\n' \
    "PGM_add_members=515001" "PGM_add_members failed!"
expect_in pj_members.log "SAME PROJECT, MEMBER ADD Failed"
check_error pj_priv PROJECTS append.cfg '!|ProjID|ProjMemberGroup|ProjPrivUser\nAP2|Engineering|\nAP2|Engineering|user1\n' \
    "PGM_add_author_members=515001" "PGM_add_author_members failed!"
# the members the failed line added go with it: its row tells its failure only
expect_in pj_priv.log "SAME PROJECT, PRIV MEMBER ADD Failed"
echo "folders_projects_errors: ok"
