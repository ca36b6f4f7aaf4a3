#!/usr/bin/env bash
# Who may change an owner. carl, a member of bob's group Design, may write bob's items, but neither
# take one, give it to alice nor move it to another group, whichever column writes the owning user
# or group: item and revision colon columns (.USER, .FIND), and in the persistent-object mode the
# owner columns, .PROP and `*:` on an object named by its uid. Each such line fails with the refusal
# naming the property, goes to the repeat file, and leaves every owner as it was; bob still writes
# his items after them. Still allowed: a value equal to the present one, a new item given another
# owner when it is made, the owner giving his item away and moving it to another of his groups in
# one line, and the administrator.
set -euo pipefail
E2E_TAG=owner_change
source "$(dirname "$0")/e2e_common.bash"
# bob is also a member of Plant, so that he may move his own item there and still save it.
cat > plant_site.json <<'EOF'
{"groups": [{"name": "Plant", "volume": "volume1"}],
 "users": [{"id": "bob", "person": "Bob", "group": "Design", "role": "Designer"}],
 "members": [{"user": "bob", "group": "Plant", "role": "Designer"}]}
EOF
make_site --site-file plant_site.json
printf 'bobpw123\n' | "$QVSITE" user passwd bob >/dev/null
add_user alice Engineering alicepw1
add_user carl Design carlpw12
as_bob() { run_upload "$@" -noautologin -u=bob -p=bobpw123 -g=Design; }
as_carl() { run_upload "$@" -noautologin -u=carl -p=carlpw12 -g=Design; }
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nUPDATE ITEMS = ON\nUPDATE REVS = ON\n' > item.cfg
printf 'UPDATE RUX OBJECTS = Item,ItemRevision\n' > rux.cfg

printf '!~ItemID~RevID~Name\n' > his.txt
for n in 1 2 3 4; do echo "B-$n~A~his $n" >> his.txt; done
as_bob -i=his.txt -cfg=item.cfg
expect_rc 0
expect_in his.log "Finished Successfully"

# "item_id user/group" of every item, and "item_id/rev user/group" of every revision.
owners() {
    { dump Item; dump ItemRevision; } | awk '
        /^[A-Za-z]/ {c=$1; t=$2}
        $1=="owning_user" || $1=="owning_group" {v=$5; gsub(/"/, "", v); o[t, $1]=v}
        $1=="item_id" {id[t]=$3; gsub(/"/, "", id[t]); key[t]=id[t]}
        $1=="item_revision_id" {r[t]=$3; gsub(/"/, "", r[t])}
        $1=="items_tag" {of[t]=$3}
        c=="Item" || c=="ItemRevision" {seen[t]=1}
        END {for (t in seen) print (t in r ? id[of[t]] "/" r[t] : key[t]), o[t, "owning_user"] "/" o[t, "owning_group"]}' |
        sort
}
owner_of() { owners | awk -v k="$1" '$1==k {print $2}'; }
item_uid() { dump Item | awk -v v="\"$1\"" '/^Item / {u=$2} $1=="item_id" && $3==v {print u}'; }
b1=$(item_uid B-1)
[ -n "$b1" ] || fail "bob's item B-1 is missing"
owners > before.txt
grep -qx 'B-1 bob/Design' before.txt && grep -qx 'B-1/A bob/Design' before.txt || { cat before.txt; fail "bob does not own B-1 and its revision"; }

# 1. carl's refused lines: mode | header | line | property named by the refusal.
while IFS=';' read -r mode header line prop; do
    printf '%s\n%s\n' "$header" "$line" > take.txt
    if [ "$mode" = RUX ]; then as_carl -m=RUX -i=take.txt -cfg=rux.cfg; else as_carl -i=take.txt -cfg=item.cfg; fi
    expect_rc 0
    expect_in take.log "Only the owner or an administrator changes the $prop of object"
    expect_not_in take.log "Finished Successfully"
    expect_rep take.rep take.txt
    owners | cmp -s - before.txt || { owners | diff before.txt - ; fail "$header: an owner changed"; }
done <<CASES
ITEMS;!~ItemID~RevID~I:owning_user.USER;B-1~A~carl;owning_user
ITEMS;!~ItemID~RevID~I:owning_user.FIND=User,user_id;B-1~A~alice;owning_user
ITEMS;!~ItemID~RevID~R:owning_user.USER;B-1~A~carl;owning_user
ITEMS;!~ItemID~RevID~I:owning_group.GROUP;B-1~A~Engineering;owning_group
ITEMS;!~ItemID~RevID~R:owning_group.GROUP;B-1~A~Engineering;owning_group
RUX;!|Item:item_id.KEY|Item:owning_user.USER;B-1|carl;owning_user
RUX;!|Item:item_id.KEY|Item:owning_user.PROP.USER;B-1|alice;owning_user
RUX;!|Item:item_id.KEY|Item:owning_group.PROP.GROUP;B-1|Engineering;owning_group
RUX;!|Item:item_id.KEY|Object|*:owning_user.USER;|$b1|carl;owning_user
CASES

# bob still writes his item.
printf '!~ItemID~RevID~Name\nB-1~A~still his\n' > his_again.txt
as_bob -i=his_again.txt -cfg=item.cfg
expect_rc 0
expect_in his_again.log "Finished Successfully"
attr_of Item "still his" owning_user | grep_all -q 'User "bob"' || fail "bob's update of B-1 did not land"

# 2. carl's lines that change no owner: the values B-2 has already. His new item N-1 and its
#    revision are made for bob.
while IFS=';' read -r mode header line; do
    printf '%s\n%s\n' "$header" "$line" > same.txt
    if [ "$mode" = RUX ]; then as_carl -m=RUX -i=same.txt -cfg=rux.cfg; else as_carl -i=same.txt -cfg=item.cfg; fi
    expect_rc 0
    expect_in same.log "Finished Successfully"
    [ ! -f same.rep ] || { cat same.log; fail "$header: the line failed"; }
done <<CASES
ITEMS;!~ItemID~RevID~I:owning_user.USER~I:owning_group.GROUP;B-2~A~bob~Design
RUX;!|Item:item_id.KEY|Object|*:owning_user.USER;|$(item_uid B-2)|bob
RUX;!|Item:item_id.KEY|Item:owning_group.PROP.GROUP;B-2|Design
ITEMS;!~ItemID~RevID~I:owning_user.USER~R:owning_user.USER;N-1~A~bob~bob
CASES
[ "$(owner_of B-2)" = bob/Design ] || fail "B-2 is $(owner_of B-2)"
[ "$(owner_of N-1)" = bob/Design ] || fail "carl's new item N-1 is $(owner_of N-1), expected bob/Design"
[ "$(owner_of N-1/A)" = bob/Design ] || fail "carl's new revision N-1/A is $(owner_of N-1/A), expected bob/Design"

# 3. bob gives B-3 to alice and moves it to Plant in one line; the administrator gives B-4 to carl.
printf '!~ItemID~RevID~I:owning_user.USER~I:owning_group.GROUP\nB-3~A~alice~Plant\n' > give.txt
as_bob -i=give.txt -cfg=item.cfg
expect_rc 0
expect_in give.log "Finished Successfully"
[ "$(owner_of B-3)" = alice/Plant ] || fail "B-3 is $(owner_of B-3), expected alice/Plant"
printf '!|Item:item_id.KEY|Item:owning_user.PROP.USER\nB-4|carl\n' > admin.txt
run_upload -m=RUX -i=admin.txt -cfg=rux.cfg
expect_rc 0
expect_in admin.log "Finished Successfully"
[ "$(owner_of B-4)" = carl/Design ] || fail "B-4 is $(owner_of B-4), expected carl/Design"
# 4. A new item or revision whose save is refused leaves nothing: alice may not make one for bob in
#    Design (the save's 515001), neither a new item nor a new revision of her own item H-1. No item,
#    revision or folder entry stays, so the repeat file is refused the same way (never "ITEM
#    EXISTS"); the administrator's run of it then makes each once.
printf '!~ItemID~RevID~Name\nH-1~A~hers\n' > hers.txt
as_alice -i=hers.txt -cfg=item.cfg
expect_rc 0
site_state() { count_class Item; count_class ItemRevision; dump Folder; }
site_state > before_new.txt
{
    printf '!~ItemID~RevID~Name~I:owning_user.USER~I:owning_group.GROUP~R:owning_user.USER~R:owning_group.GROUP\n'
    printf 'A-1~A~for bob~bob~Design~~\nH-1~B~hers~~~bob~Design\n'
} > for_bob.txt
for run in 1 2; do
    as_alice -i=for_bob.txt -cfg=item.cfg
    expect_rc 0
    expect_in for_bob.log "ITEM CREATE FAILED"
    expect_in for_bob.log "REV CREATE Failed"
    expect_in for_bob.log "No write access"
    expect_not_in for_bob.log "ITEM EXISTS"
    expect_rep for_bob.rep for_bob.txt
    site_state | cmp -s - before_new.txt || { site_state | diff before_new.txt - >&2 || :; fail "run $run: the refused new item left objects"; }
    cp for_bob.rep for_bob_next.txt
    mv for_bob_next.txt for_bob.txt
done
# A new persistent object whose owner's save is refused fails its line: the error is stored, the
# line repeated and undone, the folder not kept.
printf 'CREATE RUX OBJECTS = Folder\n' > folder_rux.cfg
printf '!|Folder:object_name.KEY|Folder:owning_user.USER|Folder:owning_group.GROUP\nF-1|bob|Design\n' > rux_for_bob.txt
as_alice -m=RUX -i=rux_for_bob.txt -cfg=folder_rux.cfg
expect_rc 0
expect_in rux_for_bob.log "CREATE FAILED"
expect_not_in rux_for_bob.log "CREATED WITH ERRORS"
! dump Folder | grep_all -qF '"F-1"' || fail "the failed line kept its folder"
expect_in rux_for_bob.log "Failed to save 'Folder'!"
expect_in rux_for_bob.log "Finished with [1] error(s)!"
expect_rep rux_for_bob.rep rux_for_bob.txt
run_upload -i=for_bob.txt -cfg=item.cfg
expect_rc 0
expect_in for_bob.log "Finished Successfully"
[ "$(owner_of A-1)" = bob/Design ] && [ "$(owner_of H-1/B)" = bob/Design ] ||
    { owners; fail "the administrator's A-1 is $(owner_of A-1), H-1/B $(owner_of H-1/B)"; }
[ "$(owners | grep -c '^A-1')" = 2 ] && [ "$(owners | grep -c '^H-1')" = 3 ] || { owners; fail "A-1 or H-1/B is not made exactly once"; }
echo "owner_change: ok"
