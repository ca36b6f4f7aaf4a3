#!/usr/bin/env bash
# Arguments the program cannot use end the run before login with exit code 1;
# every fatal end exits 1 with its message in the log; the password does not
# stay in the process list.
source "$(dirname "$0")/e2e_common.bash"
make_site
add_user alice Engineering alicepw1
printf '!~ItemID~Name\nNU-A1~one\n' > d.txt
printf 'ITEM TYPE = Item\n' > items.cfg

while IFS='|' read -r label expected args; do
    # shellcheck disable=SC2086
    run_upload $args
    [ "$RC" -eq 1 ] || { cat out.txt; fail "$label: exit code $RC"; }
    expect_in out.txt "$expected"
    expect_in out.txt "Use the '-h' argument to display program usage."
    expect_not_in out.txt "Logging in"
    expect_not_in out.txt "Finished Successfully"
done <<'CASES'
blank instead of =|Unknown argument '-cfg'|-i=d.txt -cfg items.cfg
misspelt name|Unknown argument '-batchsize=1'|-i=d.txt -batchsize=1
double dash|Unknown argument '--help'|-i=d.txt --help
stray word|Unknown argument 'abc'|-i=d.txt abc
negative batch size|Argument '-batch_size=-5' needs a whole number|-i=d.txt -batch_size=-5
too large|Argument '-start_line=99999999999999999999' needs a whole number|-i=d.txt -start_line=99999999999999999999
not a number|Argument '-validation=x' needs a whole number|-i=d.txt -validation=x
no data file|No input file specified|-v
CASES

# Fatal ends after login: exit code 1 and the message in the log.
printf '# nothing but a comment\n' > nohead.txt
run_upload -i=nohead.txt
expect_rc 1
expect_in nohead.log "No header string found"
printf 'INCLUDE = missing.cfg\n' > badinc.cfg
run_upload -i=d.txt -cfg=badinc.cfg
expect_rc 1
expect_in d.log "Cannot open include config file missing.cfg"
printf '!~Name\nx\n' > noid.txt
run_upload -i=noid.txt
expect_rc 1
expect_in noid.log "The input file must include an 'ItemID' field"
printf 'SET BYPASS = ON\n!~ItemID~Name\nNU-BY~x\n' > bypass.txt
run_upload -i=bypass.txt -noautologin -u=alice -p=alicepw1 -g=Engineering
expect_rc 1
dump_has Item '"NU-BY"' && fail "a refused bypass still uploaded"

# A fresh site defines every preference the program reads: no error lines on a plain run.
run_upload -i=d.txt
expect_rc 0
expect_not_in err.txt "ERROR: 1700"
expect_not_in out.txt "ERROR: 1700"

# Switch values and lines without '=' are reported like unknown keywords.
printf 'UPDATE ITEMS = MAYBE\nCREATE ITEMS ON\n' > typo.cfg
run_upload -i=d.txt -cfg=typo.cfg
expect_rc 0
expect_in d.log "Invalid value [MAYBE] for config option [UPDATE ITEMS]: use ON or OFF"
expect_in d.log "Config line without '=' [CREATE ITEMS ON]"

# The password is wiped from the argument list as soon as the run starts. The argument list is
# read from the moment the log is open (the arguments have been read) until the run ends; a run that
# ended before it could be read once proves nothing, so it is tried again with four times the lines.
look_at_args() {
    local lines=$1 pid args
    rm -f many.log
    { echo '!~ItemID~Name'; for i in $(seq 1 "$lines"); do echo "NU-P$lines-$i~p"; done; } > many.txt
    "$UPLOAD" -i=many.txt -cfg=many.cfg -noautologin -u=alice -p=alicepw1 -g=Engineering >out.txt 2>err.txt &
    pid=$!
    while kill -0 "$pid" 2>/dev/null && [ ! -s many.log ]; do sleep 0.01; done
    while kill -0 "$pid" 2>/dev/null; do
        # only an argument list that could be read counts as looked at (an ended run leaves none)
        args=$(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline") || args=
        if [ -n "$args" ]; then
            looked=$((looked + 1))
            case "$args" in *alicepw1*) seen=1 ;; esac
        fi
        sleep 0.05
    done
    wait "$pid" || fail "the run as alice failed: $(tail -5 many.log)"
}
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > many.cfg
seen=0; looked=0
for lines in 3000 12000 48000; do
    look_at_args "$lines"
    [ "$looked" -gt 0 ] && break
done
[ "$looked" -gt 0 ] || fail "every run ended before the process list could be read"
[ "$seen" -eq 0 ] || fail "the password was readable in the process list"
expect_in many.log "Finished Successfully."
expect_not_in many.log "alicepw1"
echo PASS
