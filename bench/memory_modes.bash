# The runs whose peak memory bench/memory_bench.sh and the memory scenario of the tests compare at
# two sizes: one per mode, each on a fresh site with what it needs made first. Sourced, not run.
#   mm_prepare MODE N   in the current folder, with QV_DATA naming a site folder not yet made:
#                       makes the site and the objects the run needs (not measured) and writes
#                       run.args, the measured run's arguments, one a line
#   mm_peak_kb          runs the program with run.args under /usr/bin/time and prints its peak
#                       resident memory in KB (the run's own exit status is not judged here)
# The caller sets MM_UPLOAD (the program), MM_QVSITE (the site tool) and MM_BENCH (this folder).
# Every run of N lines makes or changes objects of each line: N above a few thousand passes the
# store's object cache (4 096 objects), so a cache that keeps what it should let go shows as growth.
MM_MODES="items_create items_update bom_create bom_update bom_add forms datasets folders relations rux mfg workflow"

mm_upload() {
    "$MM_UPLOAD" "$@" >/dev/null 2>&1 || true
}

# N items BX0000001.. with revision A.
mm_items() { # N
    bash "$MM_BENCH/items_gen.sh" "$1" items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
    mm_upload -i=items.txt -cfg=items.cfg
}

mm_prepare() { # MODE N
    local mode="$1" n="$2"
    case "$mode" in
    rux) "$MM_QVSITE" init --site-file "$MM_BENCH/../examples/rux_site.json" >/dev/null ;;
    *) "$MM_QVSITE" init >/dev/null ;;
    esac
    case "$mode" in
    items_create)
        bash "$MM_BENCH/items_gen.sh" "$n" data.txt
        printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > run.cfg
        printf '%s\n' -i=data.txt -cfg=run.cfg > run.args ;;
    items_update)
        mm_items "$n"
        # the same items with other descriptions: every line changes its item and revision
        sed 's/|Generated item number /|Changed item number /' items.txt > data.txt
        printf 'UPDATE ITEMS = ON\nUPDATE REVS = ON\n' > run.cfg
        printf '%s\n' -i=data.txt -cfg=run.cfg > run.args ;;
    bom_create | bom_add)
        bash "$MM_BENCH/bom_gen.sh" "$n" tens items.txt data.txt
        printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > run.cfg
        mm_upload -i=items.txt -cfg=run.cfg
        local m=BOM
        [ "$mode" = bom_add ] && m=BOM_ADD
        printf '%s\n' -m=$m -bf=parent_child -i=data.txt -cfg=run.cfg > run.args ;;
    bom_update)
        bash "$MM_BENCH/bom_gen.sh" "$n" tens items.txt bom.txt
        printf 'CREATE ITEMS = ON\nCREATE REVS = ON\nCREATE BOMS = ON\nVIEW TYPE = view\n' > create.cfg
        mm_upload -i=items.txt -cfg=create.cfg
        mm_upload -m=BOM -bf=parent_child -i=bom.txt -cfg=create.cfg
        # every occurrence's quantity changes
        awk -F'|' -v OFS='|' 'NR > 1 { $5 = $5 + 10 } { print }' bom.txt > data.txt
        printf 'UPDATE BOMS = ON\nBOM UPDATE OPTION = UPDATE OCCURRENCES\nVIEW TYPE = view\n' > run.cfg
        printf '%s\n' -m=BOM -bf=parent_child -i=data.txt -cfg=run.cfg > run.args ;;
    forms)
        mm_items "$n"
        awk -v n="$n" 'BEGIN { print "!|ItemID|RevID|FormName|FormDesc|F:text_value|F:int_value"
            for (i = 1; i <= n; i++) printf "BX%07d|A|Report %d|Test report %d|Passed|%d\n", i, i, i, i % 50 }' > data.txt
        printf 'FORM TYPE = GenericForm\nRELATION NAME = ORDA_reference\n' > run.cfg
        printf '%s\n' -m=FORMS -i=data.txt -cfg=run.cfg > run.args ;;
    datasets)
        mm_items "$n"
        mkdir -p in
        # a 1 KB file per line
        awk -v n="$n" 'BEGIN { line = sprintf("%063d\n", 0)
            print "!|ItemID|RevID|DsetName|DsetType|FileRef|File"
            for (i = 1; i <= n; i++) {
                f = sprintf("in/f%07d.txt", i)
                for (j = 0; j < 16; j++) printf "%s", line > f
                close(f)
                printf "BX%07d|A|Notes|Text|Text|%s\n", i, f
            } }' > data.txt
        printf 'CREATE DATASET = ON\n' > run.cfg
        printf '%s\n' -m=DATASETS -i=data.txt -cfg=run.cfg > run.args ;;
    folders)
        mm_items "$n"
        # a hundred folders below the top folder, each item into one of them
        awk -v n="$n" 'BEGIN { print "!|FolderPath|FolderType|ItemID"
            for (i = 1; i <= n; i++) printf "Parts/G%03d|Folder|BX%07d\n", i % 100, i }' > data.txt
        printf 'TOP FOLDER = Imports\n' > run.cfg
        printf '%s\n' -m=FOLDERS -i=data.txt -cfg=run.cfg > run.args ;;
    relations)
        mm_items "$n"
        # each revision relates to the next
        awk -v n="$n" 'BEGIN { print "!|ItemID|RevID|ChildID|ChildRev"
            for (i = 1; i <= n; i++) printf "BX%07d|A|BX%07d|A\n", i, i % n + 1 }' > data.txt
        printf 'RELATION NAME = ORDA_reference\n' > run.cfg
        printf '%s\n' -m=RELATIONS -i=data.txt -cfg=run.cfg > run.args ;;
    rux)
        awk -v n="$n" 'BEGIN { print "!|SiteGauge:gauge_id.KEY|SiteGauge:range_max|SiteGauge:calibrated|SiteGauge:active"
            for (i = 1; i <= n; i++) printf "G%07d|%d|2026-03-01|TRUE\n", i, 100 + i % 500 }' > data.txt
        printf 'CREATE RUX OBJECTS = SiteGauge\nDATE FORMAT = %%Y-%%m-%%d\n' > run.cfg
        printf '%s\n' -m=RUX -i=data.txt -cfg=run.cfg > run.args ;;
    mfg)
        # a process of ten operations every ten lines, an activity under each operation
        awk -v n="$n" 'BEGIN { print "!|ProcID|ProcRevID|ProcName|OpID|OpRevID|OpName|ActName|ActDesc|ActTime"
            for (i = 1; i <= n; i++)
                printf "PR%07d|A|Process %d|OP%07d|A|Operation %d|Step %d|Work of %d|1.5\n", int((i - 1) / 10), i, i, i, i, i }' > data.txt
        printf 'BOM FORMAT = parent_child\n' > run.cfg
        printf '%s\n' -m=MFG -i=data.txt -cfg=run.cfg > run.args ;;
    workflow)
        mm_items "$n"
        # a process per line with its revision as target, started at once
        awk -v n="$n" 'BEGIN { print "!|WFProcessName|WFProcessDesc|ItemID|RevID|WFAttachType|WFInitiate"
            for (i = 1; i <= n; i++) printf "WF%07d|Change %d|BX%07d|A|TARGET|YES\n", i, i, i }' > data.txt
        printf 'CREATE WF PROCESS = ON\nWORKFLOW TEMPLATE = ApprovalRelease\n' > run.cfg
        printf '%s\n' -m=WORKFLOW -i=data.txt -cfg=run.cfg > run.args ;;
    *) echo "memory_modes: no mode $mode" >&2; return 2 ;;
    esac
}

mm_peak_kb() {
    local args
    mapfile -t args < run.args
    /usr/bin/time -f %M -o peak.kb "$MM_UPLOAD" "${args[@]}" >/dev/null 2>&1 || true
    tail -n 1 peak.kb
}
