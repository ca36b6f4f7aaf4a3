#!/usr/bin/env bash
# Identifiers mode end to end: the example run creates alternate ids with their supplemental ids,
# revises and updates them; the same file again creates nothing; failing lines reach the repeat file
# and, corrected, finish the job; report mode changes nothing.
set -euo pipefail
E2E_TAG=identifiers
source "$(dirname "$0")/e2e_common.bash"
"$QVSITE" init >/dev/null
cp "$NUV_SOURCE_DIR/examples/identifiers.cfg" "$NUV_SOURCE_DIR/examples/identifiers.txt" .

ids() { dump "$1" | awk '$1=="idfr_id"{print $3}' | sort | tr '\n' ' '; }

# 1. The example: two alternate ids, three supplemental ids (one made by revising).
run_upload -m=IDENTIFIERS -i=identifiers.txt -cfg=identifiers.cfg
expect_rc 0
expect_not_in identifiers.log "WITH ERRORS"
expect_in identifiers.log "REVISED IDENTIFIER, UPDATED IDENTIFIER"
expect_in identifiers.log "Identifiers      CREATED          - Successfully: [2]"
expect_in identifiers.log "Identifier Revs  CREATED          - Successfully: [1]"
[ ! -f identifiers.rep ] || { cat identifiers.rep; fail "repeat file after a clean run"; }
[ "$(ids IdentifierRev)" = '"01" "01" "02" ' ] || fail "supplemental ids: $(ids IdentifierRev)"
[ "$(count_class Identifier)" = 2 ] || fail "expected 2 alternate ids, got $(count_class Identifier)"
dump Identifier > dump.txt
expect_in dump.txt '"Supplier part of the bolt"'
expect_in dump.txt '"Second supplier issue"' 

# 2. The same file again: found and updated, nothing created twice, no error stored.
run_upload -m=IDENTIFIERS -i=identifiers.txt -cfg=identifiers.cfg
expect_rc 0
expect_in identifiers.log "UPDATED IDENTIFIER"
expect_in identifiers.log "UPDATED AKAX REV"
expect_not_in identifiers.log "ERROR ("
[ "$(count_class Identifier)" = 2 ] && [ "$(count_class IdentifierRev)" = 3 ] || fail "rerun created identifiers"

# 3. Failing lines: unknown context, no alternate id, an over-long id, an id that another item holds
#    in the context; a repeat of a failed line fails again. Only these reach the repeat file.
long=$(printf 'X%.0s' $(seq 1 129))
cat > bad.txt <<DATA
!|ItemID|RevID|AlternateID|AlternateRevID|AlternateIDContext
ID-2001|A|SUP-88001|01|NoSuchContext
ID-2002|A||01|Supplier
ID-2003|A|$long|01|Supplier
ID-2004|A|SUP-77001|01|Supplier
ID-2004|A|SUP-77001|01|Supplier
ID-2005|A|SUP-88005|01|Customer
DATA
run_upload -m=IDENTIFIERS -i=bad.txt -cfg=identifiers.cfg
expect_rc 0
expect_in bad.log "ID CONTEXT NOT FOUND!"
expect_in bad.log "NO ALTERNATE ID!"
expect_in bad.log "longer than 128 characters"
expect_in bad.log "CREATE FAILED"
# the repetition of a failed line whose item and identifier went with its undo follows it
grep -q "^(0006)\[0005\] Identifier  *SUP-77001 - 01  *SAME BAD IDENTIFIER" bad.log || { cat bad.log; fail "the repetition's row"; }
[ "$(grep -vc '^!' bad.rep)" = 5 ] || { cat bad.rep; fail "repeat file should hold the five failed lines"; }
expect_not_in bad.rep "ID-2005"
[ "$(count_class Identifier)" = 3 ] || fail "a failed line left an identifier behind ($(count_class Identifier))"

# The corrected repeat file finishes the job.
sed -i -e 's/NoSuchContext/Supplier/' -e 's/|SUP-77001|/|SUP-88004|/' -e "s/$long/SUP-88003/" \
    -e 's/ID-2002|A||/ID-2002|A|SUP-88002|/' bad.rep
run_upload -m=IDENTIFIERS -i=bad.rep -cfg=identifiers.cfg
expect_rc 0
[ ! -f bad.rep.rep ] || { cat bad.rep.rep; fail "repeat file after the corrected lines"; }
expect_not_in bad.log "ERROR ("
[ "$(count_class Identifier)" = 7 ] || fail "corrected lines: expected 7 alternate ids, got $(count_class Identifier)"

# 4. Report mode changes nothing.
dump Identifier > before.txt
dump IdentifierRev >> before.txt
cat > more.txt <<'DATA'
!|ItemID|RevID|AlternateID|AlternateRevID
ID-1001|A|SUP-77001|09
ID-3001|A|SUP-99001|01
DATA
run_upload -m=IDENTIFIERS -i=more.txt -cfg=identifiers.cfg -report_file=report.txt
expect_rc 0
dump Identifier > after.txt
dump IdentifierRev >> after.txt
cmp -s before.txt after.txt || fail "report mode changed identifiers"

# 5. A context option naming no context ends the run.
printf 'ALTERNATE ID CONTEXT = Nowhere\n' > nowhere.cfg
run_upload -m=IDENTIFIERS -i=more.txt -cfg=nowhere.cfg
expect_in out.txt "The Identifier Context [Nowhere] does not exist!"

# 6. A header without one of the required columns ends the run naming the first missing one, on
#    the screen and in the log: header | the screen's reason | the column named.
while IFS=';' read -r header reason column; do
    printf '%s\nX|01\n' "$header" > head.txt
    run_upload -m=IDENTIFIERS -i=head.txt
    expect_rc 1
    grep -qx "$reason" out.txt || { cat out.txt; fail "$header: no line '$reason'"; }
    for f in out.txt head.log; do
        grep -qx "The input file must include a '$column' field!" "$f" || { cat "$f"; fail "$header: $column not named in $f"; }
    done
done <<'CASES'
!|ItemID|AlternateRevID;No Alternate ID field defined;AlternateID
!|RevID;No Alternate ID field defined;AlternateID
!|AlternateID|ItemID;No Alternate Rev ID field defined;AlternateRevID
!|AlternateID|AlternateRevID;No Item ID field defined;ItemID
CASES
echo "identifiers: ok"
