#!/usr/bin/env bash
# A tag is handed out once in a process's life: an occurrence a refused line made and cut, or a line
# rolled back with the tag block it reserved, gives its tag back to the site's counter, never to the
# next object of the same run, which the structure would still know as deleted. Each file runs three
# times on one site, in BOM and MFG modes: the first line is refused on every run, the lines after it
# do their whole work once and find it after; the database holds every reference to an object of the
# class it names, every index row on its own object, and the counter above every tag. A report run
# moves no counter.
set -euo pipefail
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json"

# The site's own tables: every reference and index row stands on the object it names, of the class
# it names, the target of a reference is of the attribute's class, and no tag is above the counter.
site_whole() {
    python3 - "$QV_DATA/site.db" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
cls = dict(db.execute("SELECT tag, class FROM qv_obj"))
parent = dict(db.execute("SELECT id, parent FROM qv_class"))
ref_class = dict(db.execute("SELECT id, ref_class FROM qv_attr"))
def is_a(c, want):
    while c and c != want:
        c = parent.get(c, 0) if parent.get(c, 0) != c else 0
    return c == want
bad = []
for target, attr, tag, c in db.execute("SELECT target, attr, tag, cls FROM qv_ref"):
    if cls.get(tag) != c: bad.append(f"reference of {tag} as class {c}, held by class {cls.get(tag)}")
    if target not in cls: bad.append(f"{tag} references {target}, which is no object")
    elif ref_class.get(attr) and not is_a(cls[target], ref_class[attr]):
        bad.append(f"{tag} references {target} of class {cls[target]} as class {ref_class[attr]}")
for attr, val, tag, c in db.execute("SELECT attr, val, tag, cls FROM qv_idx"):
    if cls.get(tag) != c: bad.append(f"index row {val!r} of {tag} as class {c}, held by class {cls.get(tag)}")
(counter,) = db.execute("SELECT value FROM qv_counter WHERE name='next_tag'").fetchone()
if cls and max(cls) >= counter: bad.append(f"tag {max(cls)} at or above the counter {counter}")
print("\n".join(bad[:20]))
PY
}
counter() { python3 -c 'import sqlite3,sys; print(sqlite3.connect(sys.argv[1]).execute("SELECT value FROM qv_counter").fetchone()[0])' "$QV_DATA/site.db"; }

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
printf '!|ItemID|RevID\nB1|A\nB2|A\nC1|A\nC2|A\nC3|A\n' > items.txt
run_upload -i=items.txt -cfg=items.cfg
expect_rc 0
# P0 holds the operations (and P2 its first), so that the lines below find them; P1 stands before
# them, so that the lines after its refused first line find it again.
printf 'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\nUPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\n' > keyed.cfg
cp keyed.cfg bom.cfg
printf 'BOM UPDATE ID FIELDS = OpID\n' >> keyed.cfg
printf 'BOM UPDATE ID FIELDS = ChildID\n' >> bom.cfg
printf '!~ProcID~ProcRevID~OpID~OpRevID\nP0~A~OP1~A\nP0~A~OP2~A\nP0~A~OP3~A\nP2~A~OP1~A\nP1~A~~\n' > ops.txt
run_upload -m=MFG -i=ops.txt -cfg=keyed.cfg
expect_rc 0
printf '!|ParentID|ParentRev|ChildID|ChildRev\nB1|A|C1|A\nB2|A|C1|A\n' > parents.txt
run_upload -m=BOM -i=parents.txt -cfg=bom.cfg
expect_rc 0

# name # mode # parent # its occurrences after every run # the first line's errors # the file's lines
# (; between them): the first line is refused (a property that is not there, a quantity not a
# number), its new occurrence cut or its line rolled back.
while IFS='#' read -r name mode parent want errors lines; do
    if [ "$mode" = MFG ]; then cfg=keyed.cfg sep='~' head='!~ProcID~ProcRevID~OpID~OpRevID~SeqNo'
    else cfg=bom.cfg sep='|' head='!|ParentID|ParentRev|ChildID|ChildRev|SeqNo'; fi
    col=${name#*_}
    { printf '%s%sBL:%s.MAND\n' "$head" "$sep" "$col"; tr ';' '\n' <<<"$lines"; } > "$name.txt"
    before=$(counter)
    run_upload -m="$mode" -i="$name.txt" -cfg="$cfg" -report_file="$name.out"
    expect_rc 0
    [ "$(counter)" = "$before" ] || fail "$name: the report run moved the counter from $before to $(counter)"
    for run in 1 2 3; do
        run_upload -m="$mode" -i="$name.txt" -cfg="$cfg"
        expect_rc 0
        [ "$(bom_occs "$parent")" = "$want" ] || { cat "$name.log" >&2; fail "$name, run $run: $parent holds $(bom_occs "$parent")"; }
        expect_not_in "$name.log" "deleted"
        expect_not_in "$name.log" "[3, 3]"
        expect_not_in "$name.log" "[4, 4]"
        expect_in "$name.log" "Finished with [$errors] error(s)!"
        expect_rep "$name.rep" <(sed -n '1,2p' "$name.txt")
        bad=$(site_whole)
        [ -z "$bad" ] || fail "$name, run $run: $bad"
    done
done <<'CASES'
mfg_bl_nosuch#MFG#P1#OP3 -1 30 null#3#P1~A~OP2~A~20~v;P1~A~OP3~A~30~;P1~A~OP3~A~30~
mfg_bl_quantity#MFG#P2#OP1 -1 null null,OP2 4 20 null#3#P1~A~OP1~A~10~abc;P2~A~OP2~A~20~3;P2~A~OP2~A~20~4
bom_bl_nosuch#BOM#B1#C1 -1 null null,C3 -1 30 null#3#B1|A|C2|A|20|v;B1|A|C3|A|30|;B1|A|C3|A|30|
CASES
echo "tags_handed_once: ok"
