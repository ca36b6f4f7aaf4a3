#!/usr/bin/env bash
# A folder is never filed into itself, directly or below: FOLDERS with the top folder as its own
# path, two paths naming the same folders in turn, and a RELATIONS paste of a folder into its own
# sub-folder each fail with the cycle code, leave the folders as they were and repeat the line.
set -euo pipefail
E2E_TAG=folders_cycles
source "$(dirname "$0")/e2e_common.bash"
make_site

uid_of_folder() { dump Folder | awk -v n="\"$1\"" '/^Folder /{u=$2} !d && $1=="object_name" && $3==n {print u; d=1}'; }
contents_of() { dump Folder | awk -v n="\"$1\"" '$1=="object_name" {m=($3==n)} m && $1=="contents" {sub(/^  contents = /, ""); print}'; }
# The line failed with the cycle code and is the only line of the repeat file.
expect_cycle() {
    expect_rc 0
    expect_in "$1.log" "920017"
    expect_in "$1.log" "$2"
    [ "$(grep -vc '^!' "$1.rep")" = 1 ] && expect_in "$1.rep" "$3"
}

# 1. The top folder as the line's own path.
printf 'TOP FOLDER = Top\n' > top.cfg
printf '!|FolderPath|FolderType\nTop|Folder\n' > self.txt
run_upload -m=FOLDERS -i=self.txt -cfg=top.cfg
expect_cycle self "Folder 'Top' cannot be filed into itself" "Top|Folder"
# the top folder, made by the failed line, goes with it
[ -z "$(uid_of_folder Top)" ] || fail "the failed line left its top folder, holding $(contents_of Top)"

# 2. A/B, then B/A: A already holds B, so A is not filed into B.
printf 'TOP FOLDER = Lib\n' > lib.cfg
printf '!|FolderPath|FolderType\nA/B|Folder\nB/A|Folder\n' > turn.txt
run_upload -m=FOLDERS -i=turn.txt -cfg=lib.cfg
expect_cycle turn "Folder 'A' cannot be filed into 'B', which it contains" "B/A|Folder"
contents_of A | grep_all -qF 'Folder "B"' || fail "A lost B"
[ "$(contents_of B)" = "[]" ] || fail "B holds $(contents_of B)"

# 3. RELATIONS: A pasted into B, its own sub-folder; B into a new sibling C still works.
printf '!|FolderPath|FolderType\nC|Folder\n' > sibling.txt
run_upload -m=FOLDERS -i=sibling.txt -cfg=lib.cfg
expect_rc 0
A=$(uid_of_folder A) B=$(uid_of_folder B) C=$(uid_of_folder C)
[ -n "$A" ] && [ -n "$B" ] && [ -n "$C" ] || fail "folder uids not found"
printf 'RELATION NAME = ORDA_specification\n' > rel.cfg
printf '!|ParentPUID|ParentClass|ChildPUID|ChildClass\n%s|Folder|%s|Folder\n%s|Folder|%s|Folder\n' \
    "$B" "$A" "$C" "$B" > paste.txt
run_upload -m=RELATIONS -i=paste.txt -cfg=rel.cfg
expect_cycle paste "Folder 'A' cannot be filed into 'B', which it contains" "$B|Folder|$A|Folder"
[ "$(contents_of B)" = "[]" ] || fail "B holds $(contents_of B)"
contents_of C | grep_all -qF 'Folder "B"' || fail "B was not pasted into C"
echo "folders_cycles: ok"
