#!/usr/bin/env bash
# A refused line that the site cannot undo (its roll back refused) ends the run, as a markpoint that
# cannot be rolled back does: what the line made before its refusal is not kept, nor are the lines
# since the last commit, and neither is reported: they go to the repeat file. The log says why and the
# exit code is 1. The same file, run again, then makes the lines lost and refuses the line again,
# undone.
set -euo pipefail
E2E_TAG=refused_undo
source "$(dirname "$0")/e2e_common.bash"
printf '{"classes": [{"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]}]}\n' > site.json
make_site --site-file site.json

# The folders of the site, Home and Newstuff left out, sorted and joined by ",".
folders() { dump Folder | awk '$1 == "object_name" && $3 != "\"Home\"" && $3 != "\"Newstuff\"" { print $3 }' |
    tr -d '"' | sort | paste -sd, -; }

# Line 1 is committed before line 2 starts to write (the same top folder is not looked up again).
# Line 3 makes its top folder TB, then refuses the value of Pb: TB is what an undo must take back.
# Its top folder made, line 3 joins line 2's transaction, which goes with it.
printf 'TOP FOLDER = Imports\n' > top.cfg
cat > lines.txt <<'DATA'
!|TopFolderName|FolderPath|FolderType|TOP_FL:f_whole|FL:f_whole
TA|Pa|Folder|1|1
TA|Px|Folder|1|1
TB|Pb|Folder|2|nan
TC|Pc|Folder|3|3
DATA
QV_UNIT_WINDOW_US=0 QV_FAULT_INJECT="UNIT_line_rollback=920015@1" run_upload -m=FOLDERS -i=lines.txt -cfg=top.cfg
expect_rc 1
for out in out.txt lines.log; do
    expect_in "$out" "** ERROR: The changes of the refused line could not be undone (error 920015: "
done
[ "$(folders)" = "Pa,TA" ] || fail "the site holds the folders [$(folders)]"
for name in TA Pa; do
    grep -qE "Folder +$name +(TOP FOLDER, )?FOLDER CREATED" lines.log || { cat lines.log; fail "$name not reported"; }
done
for name in Px TB Pb TC Pc; do
    ! grep -qE "Folder +$name " lines.log || { cat lines.log; fail "$name reported"; }
done
# The lines rolled back are in the repeat file; the line after them was not read.
expect_rep <(sed -n '1p;3,4p' lines.txt) lines.rep

run_upload -m=FOLDERS -i=lines.txt -cfg=top.cfg
expect_rc 0
expect_rep lines.rep <(sed -n '1p;4p' lines.txt)
[ "$(folders)" = "Pa,Pc,Px,TA,TC" ] || fail "after the rerun the site holds the folders [$(folders)]"
echo "ok: a refused line that could not be undone ended the run; the rerun made the lines lost"
