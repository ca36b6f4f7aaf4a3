#!/usr/bin/env bash
# Owner and group of a line reach every object the item upload sets: new and existing items, their
# revisions and master forms, and the BOM views of existing items. Each case has several lines in
# one run (a lost write need not show on a single line), and every object is read back from the
# site. Owner alone: the owner's login group; owner and group: that pair; group alone: the current
# owner in that group; an unknown user or group: its error, the object left as it was (a new one,
# whose line fails, not made: "absent"); DEFAULT
# OWNER and DEFAULT GROUP stand in for empty columns; a refused set leaves the object as it was.
E2E_TAG=owner_group
source "$(dirname "$0")/e2e_common.bash"

make_site --site-file "$EX/bom_site.json"
"$QVSITE" user add bob --group Engineering >/dev/null
"$QVSITE" user add carl --group Engineering >/dev/null
"$QVSITE" user add dana --group Design >/dev/null

LINES=3 # lines (items) per case
# case | run | item | Owner | Group | item, revision and master forms | BOM view | message
# run: A plain, D with DEFAULT OWNER carl and DEFAULT GROUP Design, R with the set refused, V with
# the Owner column dana and the owner and group of the case in the BOM-view columns BV:owning_user
# and BV:owning_group, which take the place of Owner and Group on the BOM views.
# item: new (made by the run) or old (made before it with a BOM view, owned by root in dba).
CASES='
n_owner|A|new|bob||bob/Engineering|-|
n_pair|A|new|bob|Design|bob/Design|-|
n_group|A|new||Design|root/Design|-|
n_nouser|A|new|zed|Design|absent|-|Cannot find user [zed]
n_nogroup|A|new|bob|Nogroup|absent|-|Cannot find group [Nogroup]
o_owner|A|old|dana||dana/Design|dana/Design|
o_pair|A|old|dana|Engineering|dana/Engineering|dana/Engineering|
o_group|A|old||Design|root/Design|root/Design|
o_nouser|A|old|yan||root/dba|root/dba|Cannot find user [yan]
o_nogroup|A|old|dana|Nobody|root/dba|root/dba|Cannot find group [Nobody]
d_none|D|old|||carl/Design|carl/Design|
d_owner|D|old|bob||bob/Design|bob/Design|
d_group|D|old||Engineering|carl/Engineering|carl/Engineering|
d_new|D|new|||carl/Design|-|
r_refused|R|old|bob|Design|root/dba|root/dba|ENT_set_ownership failed!
v_pair|V|old|bob|Design|dana/Design|bob/Design|
v_owner|V|old|carl||dana/Design|carl/Engineering|
'
cases() { grep -v '^$' <<<"$CASES"; }
ids() { for n in $(seq "$LINES"); do echo "$1-$n"; done; }

# The existing items, each with revision A and a BOM view, made by root.
cp "$EX/bom.cfg" .
{
    echo '!|ParentID|ParentRev|ChildID|ChildRev|Qty'
    while IFS='|' read -r name run kind _; do
        [ "$kind" = old ] || continue
        for id in $(ids "$name"); do echo "$id|A|CHILD|A|1"; done
    done < <(cases)
} >bom.txt
run_upload -m=BOM -i=bom.txt -cfg=bom.cfg
expect_rc 0

printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' >A.cfg
cp A.cfg R.cfg
cp A.cfg V.cfg
{ cat A.cfg; printf 'DEFAULT OWNER = carl\nDEFAULT GROUP = Design\n'; } >D.cfg
for run in A D R V; do
    {
        if [ "$run" = V ]; then echo '!~ItemID~RevID~Owner~BV:owning_user~BV:owning_group'; else echo '!~ItemID~RevID~Owner~Group'; fi
        while IFS='|' read -r name r kind owner group _; do
            [ "$r" = "$run" ] || continue
            for id in $(ids "$name"); do
                if [ "$run" = V ]; then echo "$id~A~dana~$owner~$group"; else echo "$id~A~$owner~$group"; fi
            done
        done < <(cases)
    } >"$run.txt"
    if [ "$run" = R ]; then
        QV_FAULT_INJECT="ENT_set_ownership=920012" run_upload -i=R.txt -cfg=R.cfg
    else
        run_upload -i="$run.txt" -cfg="$run.cfg"
    fi
    grep -qF 'total lines read' "$run.log" || { cat out.txt err.txt >&2; fail "run $run did not read its file"; }
done

# "user/group" of every object of a class, one "name user/group" per line.
owners() {
    local d
    d=$("$QVSITE" dump "$1") || fail "qvsite dump $1 failed"
    awk '/^[A-Za-z]/ {n=""; u=""} $1=="object_name" {n=$3} $1=="owning_user" {u=$5}
        $1=="owning_group" {gsub(/"/, "", n); gsub(/"/, "", u); g=$5; gsub(/"/, "", g); print n, u "/" g}' <<<"$d"
}
owners Item >item.own
owners ItemRevision >rev.own
owners ItemMaster >im.own
owners ItemRevisionMaster >rm.own
owners PSBOMView >bv.own
owned() { # file, object name: its user/group, or "absent"
    local v
    v=$(awk -v n="$2" '$1==n {print $2}' "$1")
    echo "${v:-absent}"
}

bad=0
check() { # case, what, got, want
    if [ "$3" != "$4" ]; then
        echo "FAIL: $1: $2 is $3, expected $4" >&2
        bad=1
    fi
}
while IFS='|' read -r name run kind owner group want wantbv msg; do
    for id in $(ids "$name"); do
        check "$name" "item $id" "$(owned item.own "$id")" "$want"
        check "$name" "revision $id/A" "$(owned rev.own "$id")" "$want"
        check "$name" "item master $id" "$(owned im.own "$id")" "$want"
        check "$name" "revision master $id/A" "$(owned rm.own "$id/A")" "$want"
        [ "$wantbv" = - ] || check "$name" "BOM view $id-view" "$(owned bv.own "$id-view")" "$wantbv"
    done
    if [ -n "$msg" ]; then
        grep -qF -- "$msg" "$run.log" || { echo "FAIL: $name: '$msg' not in $run.log" >&2; bad=1; }
    fi
done < <(cases)
# A run without refused sets and unknown names reports none.
expect_not_in D.log 'Cannot find'
expect_not_in D.log 'ENT_set_ownership failed!'
[ "$bad" = 0 ] || { cat A.log D.log R.log >&2; fail "owner or group not as expected"; }
echo PASS
