#!/usr/bin/env bash
# A new site is its owner's alone, is made with its missing parent folders,
# and a user who may not open it is told so.
source "$(dirname "$0")/e2e_common.bash"
export QV_DATA="$WORK/deep/er/site"
"$QVSITE" init >/dev/null
[ -d "$WORK/deep/er" ] || fail "parent folders not made"
mode() { stat -c '%a' "$1"; }
[ "$(mode "$QV_DATA")" = 700 ] || fail "site folder is $(mode "$QV_DATA")"
[ "$(mode "$QV_DATA/site.db")" = 600 ] || fail "database is $(mode "$QV_DATA/site.db")"
for v in "$QV_DATA"/volumes "$QV_DATA"/volumes/*; do
    [ "$(mode "$v")" = 700 ] || fail "volume folder $v is $(mode "$v")"
done
printf '!~ItemID~Name\nNU-S1~s\n' > d.txt
run_upload -i=d.txt
expect_rc 0
for f in "$QV_DATA"/site.db-wal "$QV_DATA"/site.db-shm; do
    [ ! -e "$f" ] || [ "$(mode "$f")" = 600 ] || fail "$f is $(mode "$f")"
done

# Another user may not open the site, and is told why.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
    chmod 755 "$WORK"
    mkdir other && chmod 777 other && cp d.txt other/
    set +e
    (cd other && as_other_user "$WORK/other" -i=d.txt >../out.txt 2>&1)
    RC=$?
    set -e
    expect_rc 1
    expect_in out.txt "permission denied on '$QV_DATA/site.db'"
    expect_not_in out.txt "No site in folder"
fi
echo PASS
