#!/usr/bin/env bash
# Revision sequences end to end: a revision raised to a higher sequence by check-out and check-in,
# the previous sequence made immune, a refused immune step that leaves its error on the row but
# still updates the line's objects, and a sequence id followed by text.
E2E_TAG=revseqs
source "$(dirname "$0")/e2e_common.bash"
make_site

cat > seq.cfg <<'CFG'
CREATE ITEMS = ON
CREATE REVS = ON
UPDATE ITEMS = ON
UPDATE REVS = ON
CREATE REV SEQS = ON
SET PREV REV SEQ IMMUNE = ON
CFG
# The sequence ids of the revision objects of an item name, in order, with their immune flags.
seqs() { dump ItemRevision | awk '/^ItemRevision /{s=""} $1=="sequence_id"{s=$3} $1=="sequence_immune"{print s ":" $3}' |
    sort | tr '\n' ' '; }

printf '!|ItemID|RevID|Name\nS1|A|First\n' > make.txt
run_upload -i=make.txt -cfg=seq.cfg
expect_rc 0

# 1. Sequence 3 on a revision at sequence 1: two check-out/check-in cycles.
printf '!|ItemID|RevID|Name|RevSeqID\nS1|A|Second|3\n' > raise.txt
run_upload -i=raise.txt -cfg=seq.cfg
expect_rc 0
expect_in raise.log "REV SEQ -> 3 OK, SEQ ID '3'"
[ "$(seqs)" = "1:null 2:null 3:null " ] || fail "expected sequences 1 to 3, got: $(seqs)"

# 2. The current sequence with a refused immune step: the row carries the refusal and the line goes
#    to the repeat file, undone: neither the item nor the revision is updated, and the line counts
#    one failure, the revision's update, where it failed.
printf '!|ItemID|RevID|Name|RevSeqID\nS1|A|Third|3\n' > refused.txt
QV_FAULT_INJECT=PART_rev_sequence_make_immune=515001 run_upload -i=refused.txt -cfg=seq.cfg
expect_in refused.log "SET PREV SEQ ID '2' IMMUNE FAILED!, SEQ ID '3'"
expect_in refused.log "Failed to set previous Seq ID '2' immune!"
expect_in refused.log "Items            UPDATED          - Successfully: [0], 	Failed: [0]"
expect_in refused.log "Revs             UPDATED          - Successfully: [0], 	Failed: [1]"
expect_in refused.rep "S1|A|Third|3"
[ -z "$(attr_of Item Third object_name)" ] || fail "the item was updated on the refused immune line"

# 3. The corrected rerun makes sequence 2 immune; a number followed by text reads as the number.
printf '!|ItemID|RevID|Name|RevSeqID\nS1|A|Fourth|3 (current)\n' > immune.txt
run_upload -i=immune.txt -cfg=seq.cfg
expect_rc 0
expect_in immune.log "SEQ ID '2' IMMUNE, SEQ ID '3'"
expect_not_in immune.log "ERROR"
[ ! -f immune.rep ] || fail "repeat file left after a clean run"
[ "$(seqs)" = "1:null 2:true 3:null " ] || fail "expected sequence 2 immune, got: $(seqs)"

# 4. A value without a number is an invalid sequence id on a failed row.
printf '!|ItemID|RevID|Name|RevSeqID\nS1|A|Fifth|latest\n' > invalid.txt
run_upload -i=invalid.txt -cfg=seq.cfg
expect_in invalid.log "The Sequence ID 'latest' is invalid!  It must be 1 or more."
expect_in invalid.rep "S1|A|Fifth|latest"
# A whole number past 32 bits is out of range.
printf '!|ItemID|RevID|Name|RevSeqID\nS1|A|Sixth|99999999999\n' > range.txt
run_upload -i=range.txt -cfg=seq.cfg
expect_in range.log "The Sequence ID '99999999999' is out of range!"
expect_in range.rep "S1|A|Sixth|99999999999"
[ "$(seqs)" = "1:null 2:true 3:null " ] || fail "the refused lines changed the sequences: $(seqs)"
echo PASS
