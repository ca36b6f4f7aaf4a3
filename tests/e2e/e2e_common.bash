# The one shared set-up of the end-to-end scenarios: every tests/e2e/*.sh sources it (not a test
# itself). E2E_TAG names the scenario in the work folder's name (the script's name by default).
#   NUV_BIN_DIR    build directory (nuv_data_upload, qvsite)
#   NUV_SOURCE_DIR source root
set -euo pipefail

BIN="${NUV_BIN_DIR:?NUV_BIN_DIR not set}"
UPLOAD="$BIN/nuv_data_upload"
QVSITE="$BIN/qvsite"
EX="${NUV_SOURCE_DIR:?NUV_SOURCE_DIR not set}/examples" # the README's example files
E2E_TAG="${E2E_TAG:-$(basename "$0" .sh)}"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/nuv_e2e_${E2E_TAG}.XXXXXX")"
# The work folder (and the wrapper beside it) goes when the scenario ends, passed or failed, unless
# NUV_KEEP_TEST_SITES asks to keep it for a look. A scenario that sets its own exit trap calls this.
e2e_cleanup() {
    if [ -n "${NUV_KEEP_TEST_SITES:-}" ] && [ "$NUV_KEEP_TEST_SITES" != 0 ]; then
        echo "NUV_KEEP_TEST_SITES: kept $WORK" >&2
        return
    fi
    rm -rf "$WORK" "$WORK.upload"
}
trap e2e_cleanup EXIT
# NUV_WRAP, a command line, runs every upload under it (scripts/memcheck.sh: a memory checker):
# UPLOAD is then a small script beside the work folder that starts the program through it.
if [ -n "${NUV_WRAP:-}" ]; then
    printf '#!/bin/sh\nexec %s "%s" "$@"\n' "$NUV_WRAP" "$UPLOAD" >"$WORK.upload"
    chmod +x "$WORK.upload"
    UPLOAD="$WORK.upload"
fi
export QV_DATA="$WORK/site"
cd "$WORK"

# A failure ends the test even where it is met in a subshell (a pipeline, a $(...)), whose own exit
# would only make that command's status, which an `&&`, `||` or `if` around it then reads as an
# answer: the scenario's shell is told to exit as soon as the command it runs has ended.
E2E_PID=$$
trap 'exit 1' USR1
fail() {
    echo "FAIL: $*" >&2
    if [ "$BASHPID" != "$E2E_PID" ]; then kill -USR1 "$E2E_PID"; fi
    exit 1
}

# A fresh site whose administrator is the operating-system user (automatic login); the arguments
# go to qvsite init (--site-file FILE). A creation costs many times a copy (most under the
# sanitizers), so each kind of site is made once per test run in a template folder of the build
# directory (emptied by the e2e_sites test fixture) and copied from there: a site stores no path of
# its own folder, so the copy is what qvsite init would have made here. Anything unusual (a site
# folder already there, other arguments, a changed site definition folder, fault injection) goes to
# qvsite init itself, and so does a site file that init refuses, so that its message shows.
E2E_SITES="$BIN/e2e_sites"
make_site() {
    if [ -e "$QV_DATA" ] || [ -n "${QV_FAULT_INJECT:-}" ] || [ -n "${QV_SITE_DEFINITION_DIR:-}" ] ||
        { [ $# -ne 0 ] && { [ $# -ne 2 ] || [ "$1" != --site-file ] || [ ! -f "$2" ]; }; }; then
        "$QVSITE" init "$@" >/dev/null
        return
    fi
    # The template's name: the site file's content, the built-in definitions, the build and the user.
    local key template
    key=$({ [ $# -eq 0 ] || cat "$2"; cat "$NUV_SOURCE_DIR"/platform/site/*.json
        stat -L -c '%n %s %Y' "$QVSITE" "$BIN"/lib*.so 2>/dev/null || true; id -u; } | sha1sum | cut -c1-16)
    template="$E2E_SITES/$key"
    mkdir -p "$E2E_SITES"
    (
        flock 9
        if [ ! -e "$template/made" ]; then
            rm -rf "$template"
            mkdir -p "$template"
            QV_DATA="$template/site" "$QVSITE" init "$@" >/dev/null 2>&1 && touch "$template/made"
        fi
    ) 9>"$E2E_SITES/$key.lock"
    if [ -e "$template/made" ]; then
        cp -a "$template/site" "$QV_DATA"
    else
        "$QVSITE" init "$@" >/dev/null
    fi
}
# Adds an ordinary user in a group, with a password: add_user USER GROUP PASSWORD.
add_user() {
    "$QVSITE" user add "$1" --group "$2" >/dev/null
    printf '%s\n' "$3" | "$QVSITE" user passwd "$1" >/dev/null
}

# A site file of active projects, each named after its id: projects_site_file FILE ID...
projects_site_file() {
    local file="$1" id sep=""
    shift
    {
        printf '{"objects": [\n'
        for id in "$@"; do
            printf '%s {"class": "Project", "values": {"project_id": "%s", "project_name": "%s", "project_desc": "", "is_active": true}}' \
                "$sep" "$id" "$id"
            sep=$',\n'
        done
        printf '\n]}\n'
    } >"$file"
}

# A fresh site with a second group, Plant: alice of Engineering and bob of Plant, who run the
# program as themselves through as_alice and as_bob.
two_groups_site() {
    printf '{"groups": [{"name": "Plant", "volume": "volume1"}]}\n' > plant_site.json
    make_site --site-file plant_site.json
    add_user alice Engineering alicepw1
    add_user bob Plant bobpw123
}
as_alice() { run_upload "$@" -noautologin -u=alice -p=alicepw1 -g=Engineering; }
as_bob() { run_upload "$@" -noautologin -u=bob -p=bobpw123 -g=Plant; }
# The uid of the first object of a class whose attribute has a text: uid_of CLASS ATTRIBUTE TEXT.
uid_of() { dump "$1" | awk -v v="\"$3\"" '/^[A-Za-z]/ {u=$2} $1==k && $3==v && !f {print u; f=1}' k="$2"; }

# The item example on a fresh site: its files copied here, the site made from its site file and
# its features uploaded.
items_example_site() {
    cp "$EX"/items* .
    make_site --site-file items_site.json
    run_upload -i=items_features.txt -cfg=items.cfg
    expect_rc 0
}

# The BOM example and the plant structure on a fresh site made from the BOM site file, the files of
# the manufacturing example copied here beside them, ready for its runs.
plant_example_site() {
    cp "$EX"/bom.cfg "$EX"/bom_items.txt "$EX"/bom_features.txt "$EX"/mfg_plant.txt "$EX"/mfg.cfg "$EX"/mfg.txt .
    make_site --site-file "$EX/bom_site.json"
    run_upload -i=bom_items.txt -cfg=bom.cfg
    expect_rc 0
    run_upload -m=BOM -i=bom_features.txt -cfg=bom.cfg
    expect_rc 0
    run_upload -m=BOM -i=mfg_plant.txt -cfg=bom.cfg
    expect_rc 0
}

# Runs the program as another user (nobody, in no group), HOME set to a folder given first:
# as_other_user HOME ARGS... That user may not be able to enter the build folder (a checkout in a
# private folder, run as root): the program runs from a copy in the work folder, its library beside
# it. The work folder must be open to that user (chmod 755 "$WORK").
as_other_user() {
    local home="$1" bin="$WORK/other_bin"
    shift
    if [ ! -d "$bin" ]; then
        mkdir "$bin"
        cp "$BIN/nuv_data_upload" "$BIN"/lib*.so "$bin/"
        chmod 755 "$bin" "$bin"/*
    fi
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$home" LD_LIBRARY_PATH="$bin" \
        "$bin/nuv_data_upload" "$@"
}

# Runs the program; screen in out.txt, trace and errors in err.txt, exit code in RC.
run_upload() {
    set +e
    "$UPLOAD" "$@" >out.txt 2>err.txt
    RC=$?
    set -e
}

# Items ID/REV... made on the current site, each with its revision, ending well: make_items ID:REV...
make_items() {
    local ir
    { echo '!|ItemID|RevID'; for ir in "$@"; do echo "${ir%%:*}|${ir#*:}"; done; } > prep.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > prep.cfg
    run_upload -i=prep.txt -cfg=prep.cfg
    expect_rc 0
}

# Runs a file in batches until the stop file is gone, each batch ending well: batches ARGS...
batches() {
    local round
    for round in $(seq 1 30); do
        run_upload "$@"
        expect_rc 0
        [ -e NDU_BATCH_STOP.TXT ] || return 0
    done
    fail "the batch chain did not end: $*"
}

# Whether a process started here still runs: one that has ended stays a zombie until it is waited
# for. Like pause, it starts no process, so a machine where starting one takes long (a busy one)
# does not make the kill of killed_run come late.
running() {
    local stat
    { read -r stat <"/proc/$1/stat"; } 2>/dev/null || return 1
    stat=${stat##*) }
    [ "${stat%% *}" != Z ]
}
# Waits a few milliseconds: a read that times out on a pipe that nobody writes to.
PAUSE_FD=
pause() {
    if [ -z "$PAUSE_FD" ]; then
        mkfifo "$WORK/.pause"
        exec {PAUSE_FD}<>"$WORK/.pause"
        rm -f "$WORK/.pause"
    fi
    read -r -t 0.005 -u "$PAUSE_FD" _ || :
}

# Runs the program in the background and kills it (SIGKILL) once its log shows a random number of
# data-line rows, 1 to KILL_ROWS: killed_run LOG ARGS..., LOG being the log the run writes. The kill
# follows the run's progress, not the clock, so that a run that starts slowly (a busy machine, a
# sanitizer, a memory checker) is killed as far into its lines as a fast one; where it lands among
# the steps of a line is left to chance. KILLS counts the runs stopped short of their end. A run that
# ends on its own must end well (exit code 0); it halves KILL_ROWS, so that the next kill comes
# earlier.
KILLS=0
KILL_ROWS=100
killed_run() {
    local log="$1" rc rows=0 line part="" fd
    shift
    rm -f "$log"
    "$UPLOAD" "$@" >out.txt 2>err.txt &
    local pid=$! want=$((RANDOM % KILL_ROWS + 1))
    while [ ! -f "$log" ] && running "$pid"; do pause; done
    if [ -f "$log" ]; then
        # the log is read as it grows; a line still being written is read in parts
        exec {fd}<"$log"
        while [ "$rows" -lt "$want" ]; do
            if IFS= read -r -u "$fd" line; then
                line="$part$line"
                part=""
                [[ "$line" != "("* ]] || rows=$((rows + 1))
            else
                part="$part$line"
                running "$pid" || break
                pause
            fi
        done
        exec {fd}<&-
    fi
    kill -9 "$pid" 2>/dev/null || :
    wait "$pid" 2>/dev/null && rc=0 || rc=$?
    if [ "$rc" -ne 137 ] && [ "$rc" -ne 0 ]; then cat out.txt err.txt >&2; fail "a run to be killed ended with $rc"; fi
    if [ "$rc" -eq 0 ]; then
        KILL_ROWS=$((KILL_ROWS > 2 ? KILL_ROWS / 2 : 1))
    elif [ -f "$log" ] && ! grep -qE '^Finished (Successfully\.|with )' "$log"; then
        KILLS=$((KILLS + 1))
    fi
}

# Kills runs (killed_run) until WANTED of them have been stopped midway, in at most ROUNDS runs,
# and calls CHECK with the run's number after each: kill_rounds WANTED ROUNDS CHECK LOG ARGS...
# The runs are counted, not timed, so the test asks the same of a fast machine and a slow one.
kill_rounds() {
    local wanted="$1" rounds="$2" check="$3" round=0
    shift 3
    while [ "$KILLS" -lt "$wanted" ]; do
        [ "$round" -lt "$rounds" ] || fail "$KILLS of $wanted runs killed midway in $rounds runs (the others ended first)"
        round=$((round + 1))
        killed_run "$@"
        "$check" "$round"
    done
}

expect_rc() { [ "$RC" -eq "$1" ] || { cat out.txt err.txt >&2; fail "exit code $RC, expected $1"; }; }
expect_in() { grep -qF -- "$2" "$1" || { echo "--- $1:" >&2; cat "$1" >&2; fail "'$2' not in $1"; }; }
# A file that is not there fails: it holds no text only when it could be read.
expect_not_in() {
    [ -f "$1" ] || fail "no $1 to read"
    if grep -qF -- "$2" "$1"; then echo "--- $1:" >&2; cat "$1" >&2; fail "'$2' unexpectedly in $1"; fi
}
# The report's column header stands above the first line's messages, also when that line is
# refused and has no row: header_first LOG.
header_first() {
    local header error
    header=$(grep -n -m1 '^Line  *Action  *Obj Type' "$1" | cut -d: -f1)
    error=$(grep -n -m1 -P '^\t(ERROR|WARNING) \(' "$1" | cut -d: -f1)
    [ -n "$header" ] && [ -n "$error" ] || { cat "$1" >&2; fail "no column header or no message in $1"; }
    [ "$header" -lt "$error" ] || { cat "$1" >&2; fail "a message stands above the column header in $1"; }
}
# A repeat file is exactly the expected one: expect_rep FILE EXPECTED.
expect_rep() { diff -u "$1" "$2" >&2 || fail "repeat file $1 is not as expected"; }
# Runs a data file whose every line is refused, then its repeat file corrected by a sed script, with
# the same options: refused_then_corrected NAME SED-SCRIPT ARGS..., NAME.txt being the data file.
# The refused run writes the whole file to the repeat file and makes nothing, as the caller's
# `counts` function (the number of objects of the classes a line could make) reads it; the corrected
# repeat file then runs clean.
refused_then_corrected() {
    local name=$1 script=$2 before
    shift 2
    before=$(counts)
    run_upload -i="$name.txt" "$@"
    expect_rc 0
    [ -f "$name.rep" ] || { cat "$name.log"; fail "$name: no repeat file"; }
    expect_rep "$name.rep" "$name.txt"
    [ "$(counts)" = "$before" ] || { cat "$name.log"; fail "$name: the refused lines made objects: $(counts), before: $before"; }
    sed -e "$script" "$name.rep" > "${name}_fixed.txt"
    run_upload -i="${name}_fixed.txt" "$@"
    expect_rc 0
    [ ! -f "${name}_fixed.rep" ] || { cat "${name}_fixed.log"; fail "$name: the corrected lines failed"; }
    expect_in "${name}_fixed.log" "Finished Successfully."
}

# What qvsite dump lists under a class name (or for --uid UID), byte for byte. A dump that fails (no
# site, a damaged one, an unknown class or uid) fails the test, wherever the dump is read, rather
# than reading as a site without the objects looked for.
dump() {
    local d
    d=$("$QVSITE" dump "$@" && echo .) || fail "qvsite dump $* failed"
    printf '%s' "${d%.}"
}
# The occurrences of PARENT's view revision (PARENT/A-view) in the order stored, each "child quantity
# find-number as-required" ("-" where the occurrence holds no such attribute, "null" an empty find
# number), joined by commas: bom_occs PARENT.
bom_occs() { dump PSOccurrence | awk -v bvr="\"$1/A-view\"" '
    /^PSOccurrence /{if (m) print c, q, s, f; m=0; c=q=s=f="-"}
    $1=="parent_bvr" && $NF==bvr {m=1}
    $1=="child_item" {c=$NF} $1=="qty" {q=$3} $1=="seq_no" {s=($3=="\"\"" ? "null" : $3)}
    $1=="qty_as_required" {f=$3}
    END {if (m) print c, q, s, f}' | tr -d '"' | paste -sd, -; }
# Runs NAME.txt under NAME.cfg RUNS times in a BOM mode on one site: after each run the parent holds
# WANT (bom_occs); with an ERROR the file's one line is refused on every run (its error, its failure
# row and count, and it is the whole repeat file), without one there is no repeat file.
# bom_reruns RUNS NAME MODE PARENT WANT [ERROR]
bom_reruns() {
    local runs=$1 name=$2 mode=$3 p=$4 want=$5 error=${6:-} run
    for run in $(seq "$runs"); do
        run_upload -m="$mode" -i="$name.txt" -cfg="$name.cfg"
        expect_rc 0
        [ "$(bom_occs "$p")" = "$want" ] || { cat "$name.log" >&2; fail "$p, run $run: $(bom_occs "$p")"; }
        if [ -n "$error" ]; then
            expect_in "$name.log" "$error"
            expect_in "$name.log" "ADD OCCURRENCE,  Failed"
            expect_in "$name.log" "Occs             CREATED          - Successfully: [0], 	Failed: [1]"
            [ -f "$name.rep" ] || { cat "$name.log" >&2; fail "$p, run $run: no repeat file"; }
            expect_rep "$name.rep" "$name.txt"
        else
            [ ! -f "$name.rep" ] || { cat "$name.log" >&2; fail "$p, run $run: a repeat file"; }
        fi
    done
}
# Whether that dump holds a text: dump_has CLASS TEXT, or dump_has --uid UID TEXT. The text is
# looked for in the whole dump once it is read, so that neither side of a pipe cuts the other short.
dump_has() {
    local d
    d=$(dump "${@:1:$#-1}")
    grep -qF -- "${!#}" <<<"$d"
}
# grep over the whole of standard input: producer | grep_all -q PATTERN. A grep -q that has its
# match exits and closes the pipe while the producer may still be writing; under pipefail the
# producer, killed by SIGPIPE, then fails the pipeline although the text was there (and makes
# `... | grep -q . && fail` pass when it should fail), at random. The input is read to its end
# first; scripts/check_e2e_pipes.py refuses a pipe into a reader that may stop early.
grep_all() {
    local d
    d=$(cat; echo .)
    grep "$@" < <(printf '%s' "${d%.}")
}
# The number of lines of the dump of a class that hold a text: dump_lines CLASS TEXT.
dump_lines() { dump "$1" | awk -v t="$2" 'index($0, t) { n++ } END { print n + 0 }'; }
# The number of objects that qvsite dump lists under a class name.
# The parts of standard input that match a grep pattern, joined by ","; an empty line when none
# does. Only grep's "no match" passes: a grep that could not run fails the pipeline.
joined_matches() { { grep -o -- "$1" || [ $? -eq 1 ]; } | paste -sd, -; }
count_class() { dump "$1" | awk -v c="$1 " 'index($0, c) == 1 { n++ } END { print n + 0 }'; }
# The dump block of the first object of a class whose attribute (object_name unless a third
# argument names another) has a value: block_of CLASS VALUE [ATTRIBUTE].
block_of() { dump "$1" | awk -v k="${3:-object_name}" -v v="\"$2\"" '
    /^[A-Za-z]/ {if (m) d=1; if (!d) b=""} !d {b=b $0 "\n"} !d && $0=="  " k " = " v {m=1}
    END {if (m) printf "%s", b}'; }
# One attribute of that object, without its name: attr_of CLASS VALUE ATTRIBUTE [KEY ATTRIBUTE].
attr_of() { block_of "$1" "$2" "${4:-object_name}" | awk -v a="$3" '$1==a {sub(/^  [a-z_]+ = /, ""); print}'; }

# The settings report of a log, from its heading to the business-object block, with the run's
# folder masked.
settings_report() {
    sed -n '/^Configuration settings:/,/BO CREATE SAVE WITH EXTENSIONS/p' "$1" | sed "s|$WORK|<WORK>|g"
}

# bom_files PREFIX PARENTS CHILDREN: items.txt (PARENTS parents PREFIX"P"0001... and CHILDREN children
# each, PREFIX"C"00001...), bom.txt (each parent's children, find numbers 10, 20...), items.cfg and
# bom.cfg (CREATE BOMS); the items are then made on the current site.
bom_files() {
    local x=$1 p=$2 n=$3
    awk -v x="$x" -v p="$p" -v n="$n" 'BEGIN { print "!|ItemID|RevID|Name"
        for (i = 1; i <= p; i++) printf "%sP%04d|A|Parent %d\n", x, i, i
        for (i = 1; i <= p * n; i++) printf "%sC%05d|A|Child %d\n", x, i, i }' > items.txt
    awk -v x="$x" -v p="$p" -v n="$n" 'BEGIN { print "!|ParentID|ParentRev|ChildID|ChildRev|Qty|SeqNo"
        for (i = 1; i <= p * n; i++) printf "%sP%04d|A|%sC%05d|A|1|%d\n", x, int((i - 1) / n) + 1, x, i, 10 * i }' > bom.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > items.cfg
    printf 'CREATE BOMS = ON\nVIEW TYPE = view\n' > bom.cfg
    run_upload -i=items.txt -cfg=items.cfg
    expect_rc 0
}

# rows_are LOG PATTERN...: the report rows of LOG (the first row of each data line and its further
# rows, blanks and all) are exactly one a pattern (an extended expression for the whole row), in order.
rows_are() {
    local log=$1 got row i=1 p
    shift
    got=$(sed -n '/^====/,/total lines read/p' "$log" | grep -E '^(\([0-9]{4}\)| {6})\[[0-9]{4}\]' || true)
    [ "$(grep -c . <<<"$got")" -eq $# ] || { cat "$log" >&2; fail "$log: $# rows expected, got: $got"; }
    for p in "$@"; do
        row=$(sed -n "${i}p" <<<"$got")
        grep -Eqx -- "$p" <<<"$row" || { cat "$log" >&2; fail "$log: row $i is not '$p': '$row'"; }
        i=$((i + 1))
    done
}
