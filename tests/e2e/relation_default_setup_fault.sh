#!/usr/bin/env bash
# The default relation type is resolved at the header in every mode, as a configured RELATION NAME
# is. When the platform cannot find it (an injected failure of the lookup), the run ends there as
# for a configured name that does not exist: its message, no data line processed, the header once in
# the repeat file, and no error counted that no row shows.
set -euo pipefail
E2E_TAG=relation_default_setup
source "$(dirname "$0")/e2e_common.bash"

make_site --site-file "$EX/bom_site.json"

# A mode's arguments, then its header and one line (of items that do not exist).
check_mode() {
    local name=$1 args=$2 data=$3
    printf '%s\n' "$data" > "$name.txt"
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > "$name.cfg"
    QV_FAULT_INJECT='LNK_find_relation_type=7007@1' run_upload $args -i="$name.txt" -cfg="$name.cfg"
    expect_rc 1
    expect_in "$name.log" "ERROR: Could not find relation type [ORDA_specification]!"
    expect_not_in "$name.log" "Finished with ["
    if [ -f "$name.rep" ]; then
        [ "$(grep -c '^!' "$name.rep")" = 1 ] || { cat "$name.rep" >&2; fail "$name: header repeated twice"; }
        [ "$(wc -l < "$name.rep")" = 1 ] || { cat "$name.rep" >&2; fail "$name: a line in the repeat file"; }
    fi
    [ "$(count_class Item)" = 0 ] || fail "$name: an item made after the setup failed"
    echo "ok: $name"
}

check_mode items "" $'!~ItemID~RevID\nRD1~A'
check_mode relations -m=RELATIONS $'!|ParentType|ParentName|ChildType|ChildName\nItem|RD1|Item|RD2'
