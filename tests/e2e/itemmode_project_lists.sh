#!/usr/bin/env bash
# Project-list colon fields on item lines: applied once to a created item, and cleared ("NULL", or
# a blank under SET EMPTY FIELDS TO NULL) through the project service, so that the item's owning
# project and its project relation go with its projects.
E2E_TAG=items_projects
source "$(dirname "$0")/e2e_common.bash"

projects_site_file site.json P1 P2
cat > items.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
UPDATE ITEMS = ON
UPDATE REVS = ON
CFG
cp items.cfg empty.cfg
echo "SET EMPTY FIELDS TO NULL = ON" >> empty.cfg

# The owning project of an item id: its project id in quotes, or null.
owning_project_of() { attr_of Item "$1" owning_project item_id | awk '{print $NF}'; }
# The project relations of an item id, as "owning project: projects", one a line.
pors_of() { dump ProjectObjectRelation | awk -v id="\"$1\"" '
    /^ProjectObjectRelation/ {m=0} $1=="top_level_proj_obj" && $NF==id {m=1}
    m && $1=="owning_project" {print $NF}'; }

# 1. A created item's project list is applied once: one assignment, one error for an unknown id.
make_site --site-file site.json
printf '!~ItemID~RevID~I:project_list\nK1~A~P1\nK2~A~NOPE\n' > create.txt
run_upload -i=create.txt -cfg=items.cfg
expect_in create.log "Projects         OBJS ASSIGNED    - Successfully: [1], 	Failed: [0]"
[ "$(grep -cF "Could not find project 'NOPE'!" create.log)" = 1 ] || fail "the unknown project reported $(grep -cF "Could not find project 'NOPE'!" create.log) times"
[ "$(owning_project_of K1)" = '"P1"' ] || fail "K1's owning project: $(owning_project_of K1)"

# 2. Clearing the list takes the item out of its projects: no owning project and no project
#    relation are left, and a later assignment starts from the new project alone.
#    config | value that clears
while read -r cfg value; do
    rm -rf "$QV_DATA"
    make_site --site-file site.json
    printf '!~ItemID~RevID~I:project_list\nK1~A~P1\n' > assign.txt
    run_upload -i=assign.txt -cfg="$cfg"
    expect_rc 0
    printf '!~ItemID~RevID~I:project_list\nK1~A~%s\n' "${value#-}" > clear.txt
    run_upload -i=clear.txt -cfg="$cfg"
    expect_rc 0
    [ "$(attr_of Item K1 project_list item_id)" = "[]" ] || fail "$cfg '$value': K1 still in a project"
    [ "$(owning_project_of K1)" = null ] || fail "$cfg '$value': K1 keeps its owning project"
    [ -z "$(pors_of K1)" ] || fail "$cfg '$value': K1 keeps a project relation"
    printf '!~ItemID~RevID~I:project_list\nK1~A~P2\n' > reassign.txt
    run_upload -i=reassign.txt -cfg="$cfg"
    expect_rc 0
    [ "$(owning_project_of K1)" = '"P2"' ] || fail "$cfg '$value': owning project after reassignment"
    [ "$(pors_of K1)" = '"P2"' ] || fail "$cfg '$value': project relations after reassignment: $(pors_of K1)"
done <<'CASES'
items.cfg NULL
empty.cfg -
CASES
echo "PASS"
