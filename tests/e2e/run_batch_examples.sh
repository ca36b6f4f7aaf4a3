#!/usr/bin/env bash
# Every example of the README, run once on a fresh site and as a chain of batches of two data lines
# on another, gives the same site: each data line runs once, in one batch, in every mode. The
# manufacturing example's process is one group (its operations make one structure): its batch
# takes all its lines; a process after it starts the next batch.
source "$(dirname "$0")/e2e_common.bash"
cp "$EX"/*.txt "$EX"/*.cfg "$EX"/*.json .
cp -r "$EX"/files .

# The site as a sorted list of its dump's lines, object ids and times masked.
site_lines() {
    dump RUX_object | sed -E 's/[A-Za-z0-9]{14}/<uid>/g; s/[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9:.]+/<time>/g' | sort
}
# One scenario: its site file, then its runs ("MODE FILE CFG" each), in one site at a time.
scenario() {
    local name=$1 site=$2 way run
    shift 2
    for way in full batched; do
        export QV_DATA="$WORK/$name-$way"
        make_site --site-file "$site"
        for run in "$@"; do
            read -r -a words <<<"$run"
            if [ $way = full ]; then
                run_upload -m="${words[0]}" -i="${words[1]}" -cfg="${words[2]}"
                expect_rc 0
            else
                rm -f NDU_BATCH_STOP.TXT
                batches -m="${words[0]}" -i="${words[1]}" -cfg="${words[2]}" -batch_size=2
            fi
        done
        site_lines > "$name-$way.txt"
        rm -f ./*.rep
    done
    diff -u "$name-full.txt" "$name-batched.txt" >&2 || fail "$name: batches gave another site than one run"
}

ITEMS="ITEMS items_features.txt items.cfg"
scenario items items_site.json "$ITEMS" "FORMS forms.txt forms.cfg" "DATASETS datasets.txt datasets.cfg" \
    "RELATIONS relations.txt relations.cfg" "IDENTIFIERS identifiers.txt identifiers.cfg" \
    "WORKFLOW workflow.txt workflow.cfg" "VEXORIN vexorin.txt vexorin.cfg"
scenario projects items_site.json "PROJECTS projects.txt projects.cfg" "FOLDERS folders.txt folders.cfg" \
    "ITEMS propagation.txt propagation.cfg"
scenario release items_site.json "ITEMS release_items.txt release.cfg" "UPDATE release_update.txt release_update.cfg"
scenario rux rux_site.json "RUX rux.txt rux.cfg"
# The manufacturing example, and a second process after it: the first batch ends before it.
{ cat mfg.txt; echo 'PR-200|A|Paint shop|Paint the frame|OP-210|A|Painting|Paint it||||||||||||||||||'; } > mfg2.txt
scenario mfg bom_site.json "ITEMS bom_items.txt bom.cfg" "BOM bom_features.txt bom.cfg" "BOM mfg_plant.txt bom.cfg" \
    "MFG mfg2.txt mfg.cfg" "MFG contexts.txt contexts.cfg" "BOM bom_variants.txt bom_variants.cfg"
ls mfg2_2_0000001_*.log mfg2_2_0000009_*.log >/dev/null || fail "the MFG batches do not start at lines 1 and 9: $(ls mfg2_2_*.log)"
[ "$(ls mfg2_2_*.log | wc -l)" = 2 ] || fail "expected two MFG batches: $(ls mfg2_2_*.log)"
# Each data line (file lines 6 to 14) has its rows in one batch log.
for n in $(seq 6 14); do
    in=$(grep -l "^($(printf '%04d' "$n"))" mfg2_2_*.log | wc -l)
    [ "$in" = 1 ] || fail "file line $n of the MFG example in $in batch logs"
done
echo PASS
