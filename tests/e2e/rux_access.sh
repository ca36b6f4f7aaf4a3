#!/usr/bin/env bash
# Persistent-object mode run by an ordinary user: users and the site's other data are refused
# (a row error with the access code, the line in the repeat file), so nobody makes herself an
# administrator, overwrites another user's password or makes a new administrator; password
# hashes answer no .KEY or .FIND search. The user's own objects still upload.
set -euo pipefail
E2E_TAG=rux_access
source "$(dirname "$0")/e2e_common.bash"
cat > badge_site.json <<'EOF'
{"classes": [{"name": "SiteBadge", "parent": "WorkspaceObject", "attributes": [
  {"name": "badge_id", "type": "string", "max": 64, "index": true},
  {"name": "holder", "type": "ref", "class": "User"}]},
 {"name": "SiteLink", "parent": "OrdaRelation", "attributes": [
  {"name": "link_code", "type": "string", "max": 32, "index": true}]}],
 "groups": [{"name": "Plant", "volume": "volume1"}]}
EOF
make_site --site-file badge_site.json
add_user alice Engineering alicepw1
add_user bob Engineering bobpw123
add_user carl Plant carlpw12
as_alice() { run_upload -m=RUX "$@" -noautologin -u=alice -p=alicepw1 -g=Engineering; }
users() { dump User | grep -E '^  (user_id|sys_admin) ' | paste - - ; }

# 1. Writes to User objects: her own administrator flag, another user's password hash, a new
#    administrator. Every line fails with the access code and nothing changes.
printf 'CREATE RUX OBJECTS = User\nUPDATE RUX OBJECTS = User\n' > users.cfg
hash='$argon2id$v=19$m=65536,t=2,p=1$c2FsdHNhbHRzYWx0$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g'
printf '!|User:user_id.KEY|User:sys_admin|User:password_hash\nalice|TRUE|\nbob||%s\nmallory|TRUE|%s\n' \
    "$hash" "$hash" > users.txt
users > before.txt
as_alice -i=users.txt -cfg=users.cfg
expect_rc 0
expect_in users.log "515001"
[ "$(grep -c '^\s*ERROR ([0-9]*)\[HDK(1) 515001\]' users.log)" -ge 3 ] || fail "each of the three lines needs the access error"
[ "$(grep -vc '^!' users.rep)" = 3 ] || { cat users.rep; fail "the three refused lines belong in the repeat file"; }
users > after.txt
cmp -s before.txt after.txt || { diff before.txt after.txt; fail "an ordinary user changed the users"; }
# bob's password is still his own, and alice still cannot switch the bypass on
printf '!~ItemID~Name\nAC-1~one\n' > item.txt
run_upload -i=item.txt -noautologin -u=bob -p=bobpw123 -g=Engineering
expect_rc 0
printf 'SET BYPASS = ON\n!~ItemID~Name\nAC-2~two\n' > bypass.txt
run_upload -i=bypass.txt -noautologin -u=alice -p=alicepw1 -g=Engineering
expect_rc 1
expect_in bypass.log "Unable to activate bypass"

# 2. Password hashes are no search key, neither as .KEY (with wildcards) nor through .FIND: the
#    line fails with the secret-attribute code, whatever the hash. A key refused by the search is
#    the search's failure: "NOT FOUND" with its errors, the line's one failure counted there; a .FIND
#    refused for a new object names no object, and the object is kept without it (CREATED WITH ERRORS).
printf 'CREATE RUX OBJECTS = SiteBadge\nUPDATE RUX OBJECTS = SiteBadge\n' > badge.cfg
while IFS=';' read -r label header value row; do
    printf '!|%s\n%s\n' "$header" "$value" > secret.txt
    as_alice -i=secret.txt -cfg=badge.cfg
    expect_rc 0
    expect_in secret.log "920005"
    expect_in secret.log "Attribute 'password_hash' is secret"
    expect_not_in secret.log "FOUND, UPDATED"
    expect_not_in secret.log "No such enquiry"
    grep '^(0002)' secret.log | grep_all -qE "^\(0002\)\[0001\] $row" || { cat secret.log; fail "$label: the row is not '$row'"; }
    [ "$(grep -vc '^!' secret.rep)" = 1 ] || fail "$label: the line belongs in the repeat file"
    case $label in key*)
        { [ "$(grep -c '^RuxObjs' secret.log)" = 1 ] && grep -qE '^RuxObjs +NOT FOUND +- +.Failed: \[1\]$' secret.log; } ||
            fail "$label: the line's failure is not counted once, as not found" ;;
    esac
done <<'CASES'
key with a wildcard;User:user_id.KEY|User:password_hash.KEY;bob|$argon2id*;User +[^ ]+ +NOT FOUND +- +\(Errno [0-9]+\)$
key alone;User:password_hash.KEY;$argon2id$v=19$zz*;User +[^ ]+ +NOT FOUND +- +\(Errno [0-9]+\)$
find;SiteBadge:badge_id.KEY|SiteBadge:holder.FIND=User,password_hash;B-1|$argon2id*;SiteBadge +B-1 +\.FIND OBJECT NOT FOUND, CREATE FAILED
CASES
# the .FIND query the site refuses fails the line, which is undone: no badge without a holder
[ -z "$(block_of SiteBadge B-1 badge_id)" ] || { dump SiteBadge; fail "the failed .FIND line kept its badge"; }

# 3. Her own objects: a badge held by bob, found by his user id.
printf '!|SiteBadge:badge_id.KEY|SiteBadge:holder.FIND=User,user_id\nB-2|bob\n' > badge.txt
as_alice -i=badge.txt -cfg=badge.cfg
expect_rc 0
[ ! -f badge.rep ] || { cat badge.rep; fail "the badge line failed"; }
block_of SiteBadge B-2 badge_id | grep_all -q 'holder = .* User "bob"' || fail "the badge is not held by bob"
# 4. Objects without an owner that belong to another user's object: carl (another group) makes a
#    link between his items and a structure; alice can neither retarget his link, nor change it or
#    his occurrence through a general object column, nor make a link from his item. Each line
#    fails with the access code and his objects stay as they were; her own link is made.
as_carl() { run_upload "$@" -noautologin -u=carl -p=carlpw12 -g=Plant; }
printf '!|ItemID|RevID|Name\nCA-1|A|carl-one\nCA-2|A|carl-two\n' > carl_items.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
as_carl -i=carl_items.txt -cfg=bom.cfg
expect_rc 0
printf '!|ItemID|RevID|Name\nAL-1|A|her-one\nAL-2|A|her-two\n' > her_items.txt
run_upload -i=her_items.txt -cfg=bom.cfg -noautologin -u=alice -p=alicepw1 -g=Engineering
expect_rc 0
printf '!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo\nCA-1|A|CA-2|A|2|10\n' > carl_bom.txt
as_carl -m=BOM -bf=parent_child -i=carl_bom.txt -cfg=bom.cfg
expect_rc 0
printf 'CREATE RUX OBJECTS = SiteLink\nUPDATE RUX OBJECTS = SiteLink,PSOccurrence\n' > link.cfg
link_cols='SiteLink:link_code.KEY|SiteLink:primary_object.FIND=Item,item_id|SiteLink:secondary_object.FIND=Item,item_id|SiteLink:relation_type.FIND=RelationType,name'
printf '!|%s\nL-1|CA-1|CA-2|ORDA_reference\n' "$link_cols" > carl_link.txt
as_carl -m=RUX -i=carl_link.txt -cfg=link.cfg
expect_rc 0
[ ! -f carl_link.rep ] || { cat carl_link.rep; fail "carl could not link his own items"; }
his() { dump SiteLink; dump PSOccurrence; }
his > before.txt
grep -q 'primary_object = .*Item "carl-one"' before.txt || { cat before.txt; fail "carl's link was not made"; }
grep -q 'qty = 2' before.txt || { cat before.txt; fail "carl's occurrence was not made"; }
link_uid=$(dump SiteLink | awk '!d && /^SiteLink /{print $2; d=1}')
occ_uid=$(dump PSOccurrence | awk '!d && /^PSOccurrence /{print $2; d=1}')
printf '!|%s\nL-1|AL-1|AL-2|ORDA_reference\nL-2|CA-1|AL-1|ORDA_reference\n' "$link_cols" > moves.txt
printf '!|SiteLink:link_code.KEY|Object|*:link_code\n|%s|TAKEN\n' "$link_uid" > general.txt
printf '!|SiteLink:link_code.KEY|Object|*:qty\n|%s|99\n' "$occ_uid" > occ.txt
for f in moves general occ; do
    as_alice -i=$f.txt -cfg=link.cfg
    expect_rc 0
    expect_in $f.log "515001"
    expect_not_in $f.log "Finished Successfully"
    [ "$(grep -vc '^!' $f.rep)" = "$(grep -vc '^!' $f.txt)" ] || { cat $f.rep; fail "$f: every line belongs in the repeat file"; }
done
his > after.txt
cmp -s before.txt after.txt || { diff before.txt after.txt; fail "alice changed carl's link or occurrence"; }
[ "$(count_class SiteLink)" = 1 ] || { dump SiteLink; fail "alice made a link from carl's item"; }
printf '!|%s\nL-3|AL-1|AL-2|ORDA_reference\n' "$link_cols" > her_link.txt
as_alice -i=her_link.txt -cfg=link.cfg
expect_rc 0
[ ! -f her_link.rep ] || { cat her_link.rep; fail "alice could not link her own items"; }
block_of SiteLink L-3 link_code | grep_all -q 'primary_object = .*Item "her-one"' || fail "her own link was not made"
echo "rux_access: ok"
