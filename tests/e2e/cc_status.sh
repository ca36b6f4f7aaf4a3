#!/usr/bin/env bash
# The release status of collaboration and structure contexts: a context's own status column
# (CCStatus, SCStatus) names its status; without it, the line's Status column does, and without
# that the option RELEASE STATUS.
set -euo pipefail
E2E_TAG=cc_status
source "$(dirname "$0")/e2e_common.bash"
make_site --site-file "$EX/bom_site.json"

# The status names of the first object of a class with that name, joined by ","; an object that is
# not on the site fails the test rather than reading as one without statuses.
statuses() {
    [ -n "$(block_of "$1" "$2")" ] || fail "no $1 named '$2' on the site"
    attr_of "$1" "$2" release_status_list | joined_matches 'ReleaseStatus "[^"]*"' | sed 's/ReleaseStatus //g; s/"//g'
}

# A file per case; the CC and SC are new in each.
upload_case() {
    printf '%s\n' "$2" > "$1.txt"
    run_upload -m=MFG -i="$1.txt" "${@:3}"
    expect_rc 0
    expect_not_in "$1.log" "(Errno"
}
upload_case own $'!|CCName|SCName|CCStatus|SCStatus|Status\nOWN-CC|OWN-SC|Released|PreRelease|Obsolete'
upload_case line $'!|CCName|SCName|Status\nLINE-CC|LINE-SC|Released'
printf 'RELEASE STATUS = PreRelease\n' > option.cfg
upload_case option $'!|CCName|SCName\nOPT-CC|OPT-SC' -cfg=option.cfg
upload_case none $'!|CCName|SCName\nNONE-CC|NONE-SC'
while IFS='|' read -r cc sc ccstatus scstatus; do
    [ "$(statuses CCObject "$cc")" = "$ccstatus" ] || fail "$cc: '$(statuses CCObject "$cc")', expected '$ccstatus'"
    [ "$(statuses StructureContext "$sc")" = "$scstatus" ] ||
        fail "$sc: '$(statuses StructureContext "$sc")', expected '$scstatus'"
done <<'CASES'
OWN-CC|OWN-SC|Released|PreRelease
LINE-CC|LINE-SC|Released|Released
OPT-CC|OPT-SC|PreRelease|PreRelease
NONE-CC|NONE-SC||
CASES
echo "cc_status: ok"
