#!/usr/bin/env bash
# A site file that is no site definition (a device, a FIFO, a file nested without end, a number out
# of range, values of the wrong kind) is refused with a message naming it, exit 1, at once, and
# leaves no site behind.
source "$(dirname "$0")/e2e_common.bash"

python3 -c "print('{\"users\":' + '[' * 100000 + ']' * 100000 + '}')" > deep.json
printf '{"users": [{"id": "u1", "group": "Engineering"}], "x": 1e400}\n' > overflow.json
printf '{"users": [{"id": 5}]}\n' > wrongkind.json
printf '{"users": 5}\n' > notalist.json
printf '{"users": [\n' > truncated.json
mkfifo fifo.json

# file | what the message says after "qvsite: FILE"
cases=(
    "/dev/zero|: not a regular file"
    "fifo.json|: not a regular file"
    "deep.json|:1: nested deeper than"
    "overflow.json|: not a usable JSON value"
    "wrongkind.json|: not a usable site definition"
    "notalist.json|: key 'users': must be an array"
    "truncated.json|:2: not valid JSON"
)
for c in "${cases[@]}"; do
    file=${c%%|*} said=${c#*|}
    export QV_DATA="$WORK/site_$(basename "$file" .json)"
    set +e
    timeout 30 "$QVSITE" init --site-file "$file" >out.txt 2>err.txt
    RC=$?
    set -e
    [ "$RC" -eq 1 ] || { cat err.txt >&2; fail "$file: exit $RC, expected 1"; }
    expect_in err.txt "qvsite: $file$said"
    [ ! -e "$QV_DATA" ] || { ls -la "$QV_DATA" >&2; fail "$file: a site folder was left behind"; }
done

# Into a folder that already exists: only what the creation made is taken away again.
export QV_DATA="$WORK/existing"
mkdir "$QV_DATA" && touch "$QV_DATA/keep.txt"
set +e
"$QVSITE" init --site-file wrongkind.json >out.txt 2>err.txt
RC=$?
set -e
[ "$RC" -eq 1 ] || fail "existing folder: exit $RC"
[ "$(ls -A "$QV_DATA")" = keep.txt ] || { ls -la "$QV_DATA" >&2; fail "the refused creation left files"; }
echo PASS
