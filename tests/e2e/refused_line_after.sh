#!/usr/bin/env bash
# The line after a refused one runs as in the file without it: the memory of the line before goes
# back with the refused line, so the line after it is the same as that earlier line when it names
# the same thing. Being the same spares a lookup, never the line's values: it writes them, and the
# repeat file holds only the refused line, whose correction then goes in.
set -euo pipefail
E2E_TAG=refused_line_after
source "$(dirname "$0")/e2e_common.bash"
cat > site.json <<'JSON'
{"classes": [
  {"name": "ItemMaster", "attributes": [{"name": "m_whole", "type": "int"}]},
  {"name": "MEProcess", "attributes": [{"name": "p_whole", "type": "int"}]},
  {"name": "MEProcessRevision", "attributes": [{"name": "pr_whole", "type": "int"}]}]}
JSON
make_site --site-file site.json

# ran NAME ARGS...: NAME.txt run with ARGS, exit code 0
ran() {
    local name=$1
    shift
    run_upload -i="$name.txt" "$@"
    expect_rc 0
}
# is_now CLASS NAME ATTRIBUTE VALUE LOG: the site's object holds the value.
is_now() {
    local got
    got=$(attr_of "$1" "$2" "$3")
    [ "$got" = "$4" ] || { cat "$5" >&2; dump "$1" >&2; fail "$2 $3 is '$got', expected '$4'"; }
}

# 1. Items mode: W1, then W2 refused, then W1 again with another value of its item master form.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > make.cfg
printf '!|ItemID|RevID\nW1|A\nW2|A\n' > make.txt
ran make -cfg=make.cfg
printf 'UPDATE ITEMS = ON\nUPDATE REVS = ON\n' > upd.cfg
printf '!|ItemID|RevID|IM:m_whole\nW1|A|3\nW2|A|zz\nW1|A|4\n' > items.txt
ran items -cfg=upd.cfg
is_now ItemMaster W1 m_whole 4 items.log
expect_in items.log "SAME AS PREVIOUS Item and Rev"
printf '!|ItemID|RevID|IM:m_whole\nW2|A|zz\n' > items_rep.txt
expect_rep items.rep items_rep.txt
sed 's/|zz$/|5/' items.rep > items_fixed.txt
ran items_fixed -cfg=upd.cfg
is_now ItemMaster W2 m_whole 5 items_fixed.log
is_now ItemMaster W1 m_whole 4 items_fixed.log

# 2. MFG: PM1, then PM2 refused for its values, then PM1 again with other values.
printf '!~ProcID~ProcRevID\nPM1~A\nPM2~A\n' > mfg_make.txt
ran mfg_make -m=MFG -bf=parent_child
printf 'UPDATE PROCESSES = ON\nUPDATE PROCESS REVS = ON\n' > mfg.cfg
printf '!~ProcID~ProcRevID~MEPR:p_whole~MEPRREV:pr_whole\nPM1~A~1~1\nPM2~A~zz~yy\nPM1~A~4~4\n' > mfg.txt
ran mfg -m=MFG -bf=parent_child -cfg=mfg.cfg
is_now MEProcess PM1 p_whole 4 mfg.log
is_now MEProcessRevision PM1 pr_whole 4 mfg.log
expect_not_in mfg.log "SAME PROCESS/REV"
printf '!~ProcID~ProcRevID~MEPR:p_whole~MEPRREV:pr_whole\nPM2~A~zz~yy\n' > mfg_rep.txt
expect_rep mfg.rep mfg_rep.txt

# 3. Lines that repeat their item on both sides of a refused line: each is the same as the line
#    before it that stands, and writes its own values.
printf '!|ItemID|RevID|IM:m_whole\nW1|A|6\nW1|A|6\nW2|A|zz\nW1|A|7\nW1|A|7\n' > rep.txt
ran rep -cfg=upd.cfg
is_now ItemMaster W1 m_whole 7 rep.log
[ "$(grep -c 'SAME AS PREVIOUS Item and Rev' rep.log)" -eq 3 ] || { cat rep.log >&2; fail "rep: expected 3 repeated lines"; }

# 4. BOM lines of one parent: the child of the line after a refused one is the "SAME CHILD" as the
#    one before the refused line; the parent's lines on both sides of the refused one are still one
#    parent's, whose view revision the run made, so the last child is added to it.
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nBP1|A|BC1|A|1|10\nBP1|A|BC2|A|zz|20\nBP1|A|BC1|A|3|30\n' > bom.txt
ran bom -m=BOM -bf=parent_child -cfg=bom.cfg
expect_in bom.log "SAME CHILD"
expect_not_in bom.log "BVR EXISTS"
occs=$(dump PSOccurrence | awk '$1 == "child_item" {c = $NF} $1 == "qty" {print c, $3}' | sort | paste -sd, -)
[ "$occs" = '"BC1" 1,"BC1" 3' ] || { cat bom.log >&2; fail "bom: occurrences $occs"; }
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nBP1|A|BC2|A|zz|20\n' > bom_rep.txt
expect_rep bom.rep bom_rep.txt
