#!/usr/bin/env bash
# Trace switches: -debug= levels, DEBUG_FILE_NAME, the function lists.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1
printf '!~ItemID~Name\nE2E-T1~Traced\n' > t.txt

run_upload -i=t.txt
expect_rc 0
# With every switch off only failed toolkit calls may reach standard error.
expect_not_in err.txt "ENTER Function"
expect_not_in err.txt "  ****  "

run_upload -i=t.txt -debug=3
expect_rc 0
expect_in out.txt "DEBUG is ON (3)"
expect_in out.txt "  Debug Trace    (2) = 1"
expect_in err.txt '--> (01) ENTER Function "check_args (after setting debug)()"'
expect_in err.txt '<-- (01) LEAVE Function "check_args()"  }'
expect_in err.txt 'ENTER Function "login()"'
expect_in err.txt 'ENTER Function "nuv_data_upload()"'

DEBUG_MAX=1 DEBUG_FILE_NAME="$WORK/trace.txt" DEBUG_FILE_REPLACE=1 run_upload -i=t.txt
expect_rc 0
expect_in trace.txt "** TRACE_ON() - Log started **"
expect_in trace.txt '  ****  HDK_auto_login()'
expect_in trace.txt '[MSG] '
# Every body line of the trace stands on a line of its own: none runs into the next.
for l in 'No BATCH STOP file found.' 'No config file specified' 'No config file specified.' 'NEW Line!  Clear values!'; do
  grep -qxE " +$(printf '%s' "$l" | sed 's/[.!]/\\&/g')" trace.txt || { cat trace.txt >&2; fail "trace line '$l' not on a line of its own"; }
done

# A message and a summary row bring their own line end, and the trace adds none: between such a
# line and the next one stands no empty line, or the single one that opens an ENTER or LEAVE line
# (ends_its_line_once FILE REGEX, for the first line that matches).
ends_its_line_once() {
    RE="$2" awk '
        f && /^ *$/ {k++; next}
        f {bad = k > (/^ *(-->|<--) \(/ ? 1 : 0); seen = 1; exit}
        $0 ~ ENVIRON["RE"] {f = 1; k = 0}
        END {exit (!seen || bad)}' "$1" || { cat "$1" >&2; fail "'$2' not in $1 or not ended once"; }
}
ends_its_line_once trace.txt 'record_msg: \[MSG\] Log file for user'
ends_its_line_once trace.txt '^READING DATA FILE\.\.\.$'
ends_its_line_once trace.txt 'print_summary: Items +CREATED'
# The login without the automatic one, and the columns that BOM and PRED UPDATE ID FIELDS name.
printf 'BOM UPDATE ID FIELDS = SeqNo\nPRED UPDATE ID FIELDS = SeqNo\n' > ids.cfg
printf '!~ItemID~RevID~ChildID~SeqNo\nE2E-T1~A~~10\n' > ids.txt
DEBUG_MAX=1 DEBUG_FILE_NAME="$WORK/ids.trc" DEBUG_FILE_REPLACE=1 \
    run_upload -m=BOM -bf=parent_child -i=ids.txt -cfg=ids.cfg -noautologin -u=alice -p=alicepw1 -g=Engineering
expect_rc 0
ends_its_line_once ids.trc '^ +NOT using auto login!$'
ends_its_line_once ids.trc '^ +\(This is a BOM Update Field\)$'
ends_its_line_once ids.trc '^ +\(This is a Predecessor Update Field\)$'

# A new revision of the traced item with a system colon field: the platform-call text of the
# version query, the system field, the name column of the new revision and the dump of the colon
# columns that the object services apply.
printf '!~ItemID~RevID~Name~I:owning_group\nE2E-T1~B~Second~\n' > rev.txt
printf 'UPDATE ITEMS = ON\nUPDATE REVS = ON\n' > rev.cfg
DEBUG_MAX=1 DEBUG_FILE_NAME="$WORK/rev.trc" DEBUG_FILE_REPLACE=1 run_upload -i=rev.txt -cfg=rev.cfg
expect_rc 0
expect_in rev.trc '****  HDK_ask_version_string( &pszQvVersionString )'
expect_in rev.trc "NUV_UPL_is_system_keyword_field: Group Field: 'owning_group' = ''"
expect_in rev.trc "Using standard 'Name' field at pos 3"
expect_in rev.trc 'Debugging field [0](4) of [1]'
expect_in rev.trc 'Field [1] = [I][owning_group][I:owning_group] at pos [4]'

DEBUG_MAX=1 DEBUG_FUNCTIONS_ON=login DEBUG_FILE_NAME="$WORK/on.txt" DEBUG_FILE_REPLACE=1 run_upload -i=t.txt
expect_rc 0
expect_in on.txt 'ENTER Function "login()"'
expect_in on.txt 'TURNED ON!'
expect_not_in on.txt 'ENTER Function "nuv_data_upload()"'
# The release engine dumps each object it is given before it releases it.
printf '!~ItemID~Name~Status\nE2E-T2~Released one~Released\n' > rel.txt
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nRELEASE REVS = ON\nCREATE STATUS = ON\n' > rel.cfg
DEBUG_FUNCTIONS=1 DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/rel.trc" run_upload -i=rel.txt -cfg=rel.cfg
expect_rc 0
grep -A12 'ENTER Function "NUV_STATUS_update_object_status()"' rel.trc > rel_dump.txt || true
expect_in rel_dump.txt '-------------------------------------------------- (0)'
expect_in rel_dump.txt '| object class             [ItemRevision]'
expect_in rel_dump.txt '| object_id_string         [E2E-T2/A]'
expect_in rel_dump.txt '| object_name              [Released one]'
# A trace line that stands whole on a line of its own (after its indent): expect_line FILE TEXT.
expect_line() { awk -v t="$2" '{sub(/^ +/, "")} $0 == t {f=1} END {exit !f}' "$1" || fail "trace line '$2' not in $1"; }
# The release front end traces the status and today's date; the new status traces its details.
grep -qE '^ +Release status = \[Released\], Release Date = \[[ 0-9]{2}-[A-Z][a-z]{2}-[0-9]{4} [0-9:]{8}\]$' rel.trc ||
    fail "no release line with today's date in rel.trc"
expect_line rel.trc 'Status Name = [Released]'
expect_line rel.trc 'Name         [1] = [Released]'
expect_line rel.trc 'SET ALL = [1]'
# A traced un-release of the revision: the check-out gate of its class, the statuses found on it
# and the deletion of the one taken off.
printf '!~ItemID~RevID~Status\nE2E-T2~A~UNRELEASE\n' > unrel.txt
printf 'UPDATE REVS = ON\nUNRELEASE REVS = ON\nCREATE CICO = ON\n' > unrel.cfg
DEBUG_TRACE=1 DEBUG_FILE_NAME="$WORK/unrel.trc" run_upload -m=UPDATE -i=unrel.txt -cfg=unrel.cfg
expect_rc 0
expect_in unrel.log 'Rev [UNRELEASE]'
expect_line unrel.trc 'Checking (ItemRevision) Update options...'
expect_line unrel.trc 'UPDATE REVS = ON'
expect_line unrel.trc 'Statuses found = [1]'
expect_line unrel.trc 'Using KeepLast value = [0]'
expect_line unrel.trc 'Class name = [ItemRevision]'
expect_line unrel.trc 'RUX_delete_instances returned [0]'
echo PASS
