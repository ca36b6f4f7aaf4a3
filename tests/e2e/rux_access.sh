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
  {"name": "holder", "type": "ref", "class": "User"}]}]}
EOF
make_site --site-file badge_site.json
add_user alice Engineering alicepw1
add_user bob Engineering bobpw123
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
#    line fails with the secret-attribute code, whatever the hash. A refused key is reported as the
#    refusal alone: no "NOT FOUND" in the row's status and no error of a search that never ran.
printf 'CREATE RUX OBJECTS = SiteBadge\nUPDATE RUX OBJECTS = SiteBadge\n' > badge.cfg
while IFS=';' read -r label header value row; do
    printf '!|%s\n%s\n' "$header" "$value" > secret.txt
    as_alice -i=secret.txt -cfg=badge.cfg
    expect_rc 0
    expect_in secret.log "920005"
    expect_in secret.log "Attribute 'password_hash' is secret"
    expect_not_in secret.log "FOUND, UPDATED"
    expect_not_in secret.log "No such enquiry"
    grep '^(0002)' secret.log | grep -qE "^\(0002\)\[0001\] $row" || { cat secret.log; fail "$label: the row is not '$row'"; }
    [ "$(grep -vc '^!' secret.rep)" = 1 ] || fail "$label: the line belongs in the repeat file"
done <<'CASES'
key with a wildcard;User:user_id.KEY|User:password_hash.KEY;bob|$argon2id*;User +[^ ]+ +- +\(Errno
key alone;User:password_hash.KEY;$argon2id$v=19$zz*;User +[^ ]+ +- +\(Errno
find;SiteBadge:badge_id.KEY|SiteBadge:holder.FIND=User,password_hash;B-1|$argon2id*;SiteBadge +B-1 +\.FIND OBJECT NOT FOUND, CREATED WITH ERRORS
CASES
# the .FIND line's badge is kept without its holder (created with errors): no user was found for it
"$QVSITE" dump SiteBadge > badges.txt
grep -qE 'holder = [A-Za-z0-9]+ User' badges.txt && { cat badges.txt; fail "a refused .FIND set a holder"; }

# 3. Her own objects: a badge held by bob, found by his user id.
printf '!|SiteBadge:badge_id.KEY|SiteBadge:holder.FIND=User,user_id\nB-2|bob\n' > badge.txt
as_alice -i=badge.txt -cfg=badge.cfg
expect_rc 0
[ ! -f badge.rep ] || { cat badge.rep; fail "the badge line failed"; }
block_of SiteBadge B-2 badge_id | grep -q 'holder = .* User "bob"' || fail "the badge is not held by bob"
echo "rux_access: ok"
