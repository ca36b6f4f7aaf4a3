#!/usr/bin/env bash
# A site that cannot be written names the cause: a read-only file system, a folder this user may
# not write (SQLite keeps its journal beside the database), a commit refused for a full disk.
# The cases need root (a mount namespace of their own, another user); each is skipped otherwise.
set -euo pipefail
E2E_TAG=site_readonly
source "$(dirname "$0")/e2e_common.bash"
make_site
printf '!~ItemID~Name\nRO-1~one\n' > d.txt
all_output() { cat out.txt err.txt; }

# Runs its arguments in a private mount namespace in which the site folder is mounted read-only.
can_mount=0
if [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null &&
    unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,ro,bind "$1"' sh "$QV_DATA" 2>/dev/null; then
    can_mount=1
fi
read_only() { unshare -m sh -c 'mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" && shift && exec "$@"' \
    sh "$QV_DATA" "$@"; }

# 1. Read-only file system: neither "no site" nor "damaged".
if [ "$can_mount" = 1 ]; then
    set +e
    read_only "$UPLOAD" -i=d.txt >out.txt 2>err.txt
    RC=$?
    read_only "$QVSITE" dump Item >>out.txt 2>>err.txt
    set -e
    expect_rc 1
    [ "$(all_output | grep -c 'read-only file system')" -ge 2 ] || { all_output; fail "the read-only file system is not named"; }
    all_output | grep_all -q "No site in folder" && fail "a read-only site reported as missing"
else
    echo "skipped: read-only mount (needs root and mount namespaces)"
fi

# 2. Another user who may write the database but not the folder: permission denied on the folder.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null 2>&1; then
    chmod 755 "$WORK" "$QV_DATA"
    chmod 666 "$QV_DATA/site.db"
    mkdir -m 777 other
    cp d.txt other/
    set +e
    as_other_user "$WORK/other" -i=other/d.txt -u=nobody -p=x -noautologin >out.txt 2>err.txt
    RC=$?
    set -e
    expect_rc 1
    all_output | grep_all -qF "permission denied on '$QV_DATA'" || { all_output; fail "the folder is not named"; }
    all_output | grep_all -q "damaged" && fail "an unwritable folder reported as a damaged site"
    chmod 700 "$QV_DATA"
    chmod 600 "$QV_DATA/site.db"
else
    echo "skipped: another user (needs root and setpriv)"
fi

# 3. A commit refused by a full disk names its cause, not only its code; the run ends with 1.
if [ "$can_mount" = 1 ]; then
    mkdir small
    seq 1 3000 | awk 'BEGIN {print "!~ItemID~Name"} {print "FULL-" $1 "~name " $1}' > full.txt
    set +e
    unshare -m sh -c 'mount -t tmpfs -o size=1m tmpfs small && export QV_DATA="$PWD/small/site" &&
        "$1" init >/dev/null && head -c 600000 /dev/zero > small/filler && exec "$2" -i=full.txt' \
        sh "$QVSITE" "$UPLOAD" >out.txt 2>err.txt
    RC=$?
    set -e
    expect_rc 1
    expect_in out.txt "could not be committed (error 920014: Database error: database or disk is full)"
else
    echo "skipped: full disk (needs root and mount namespaces)"
fi
echo "site_readonly: ok"
