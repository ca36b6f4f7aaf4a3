#!/usr/bin/env bash
# Lines that build one thing together, or whose empty cell takes what an earlier line gave, are one
# batch group: a chain of batches never parts them, and each of them does there what it does in one
# run. Each shape below runs as one file, as chains of one-line and two-line batches (a batch end
# falling inside a group and at its edge) and again on the site of the one run: the four sites hold
# the same objects, and the run again makes nothing.
#   activity    the second line of one activity runs the form step on the activity of the first
#               (UPDATE ACTIVITIES off), also when the two lines are of two processes
#   replace     the lines of one process revision are one parent of its structure: REPLACE ALL
#               replaces its operations once, with those of all its lines (lines naming no process
#               between them too); replace_found likewise for a process whose structure was there
#   cc          consecutive lines of a CC under CREATE CC ALWAYS make one CC holding the structure
#               contexts of all of them
#   ..._between the activity and the CC a line takes again are the last ones named: after a line that
#               names none, a line of the activity fills it further, and under CREATE CC ALWAYS a
#               line of the CC adds to the one held
#   cc_held     a line of the held CC that names no SC attaches its product to the SC of the CC
#   participants  a second line of an item adds its participant to those REPLACE ALL set
#   table_rows  a second line on an item's table adds its rows to those of the first
# Each row also runs with a line that names none of the group's things, and with a line that is
# refused, between its first two lines: the chains cut inside the group there, and still give what
# one run gives (the refused line alone goes to the repeat file). Then files of unrelated lines
# run in batches of the size asked.
#   relations   an empty ChildType cell takes the type of an earlier line (a form and a folder share
#               the name), also over a line whose empty cells take the type and the name and over a
#               refused line that gives a type: the chain hands the type on, as one run keeps it
#   rux         an empty ParentType cell takes the parent type of an earlier line, likewise
#   relations_child_rel  the relation under which a child item holds the child, once the first
#               line set it, stays for the run whatever the ChildRelation cell says: the chain hands
#               it on too
#   datasets    the second line of one dataset adds its file to it: REPLACE REF with ALL REFS takes
#               away what was there before the dataset's lines, not what the line before added
#   datasets_between  a line that names no dataset between them ends the dataset's lines: the next
#               line of it finds it again and replaces what it holds, in one run as in a chain
#   datasets_failed  the first line of a new dataset fails: the dataset's next line follows it into
#               the repeat file ("SAME DATASET", "Bad Dataset"), in a chain too
#   datasets_after_failed  a line of a dataset that stands fails (its file is not there): the line
#               after it is the "SAME DATASET" as the line before it and adds its file (ADD REF,
#               UPDATE DATASET off), in a chain too
#   forms_item  the first line makes an item and its revision for a form that fails: the item's
#               next line (another revision, another form) follows it, nothing is made, in a chain too
#   forms_failed  the first line of a new form under a found revision fails: the form's next line
#               follows it into the repeat file ("FORM CREATE FAILED"), in a chain too
#   projects, folders, folder_create  the second line of a project, or of a folder path (or one
#               below it), takes the thing the first made: a failed line of another thing of the
#               same project or first folder between them leaves it standing
#   ..._failed  the first line of a new project or folder path fails: the lines of that project, or
#               of a path through its folders, follow it into the repeat file, in a chain too;
#               projects_item_failed: a line of another project naming the failed line's item
#               follows it, and the next line of that project follows that line
source "$(dirname "$0")/e2e_common.bash"

# The site's objects of the classes, each dump line with uids, times and the names of files in the
# volume masked, sorted: site_lines CLASS...
site_lines() {
    local c
    for c in "$@"; do dump "$c"; done |
        sed -E 's/\<[A-Za-z0-9]{8}[0-9]{4}[A-Za-z0-9]{2}\>/<uid>/g; s/[0-9]{4}-[0-9]{2}-[0-9]{2}[ T][0-9:.]+/<time>/g
            s/OrdaFile "[^"]*"/OrdaFile/g' | sort
}

# The site each shape starts from: SETUP names one of these.
plain_site() { make_site; }
bom_site() { make_site --site-file "$EX/bom_site.json"; }
# R1 and R2 filed into a folder Shared, and a form Shared; the arguments go to make_site.
shared_site() {
    make_site "$@"
    printf '!|ItemID|RevID|Name|Folder\nR1|A|R one|Shared\nR2|A|R two|Shared\n' > shared_items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > shared_items.cfg
    run_upload -i=shared_items.txt -cfg=shared_items.cfg
    expect_rc 0
    printf '!|FormName\nShared\n' > shared_form.txt
    printf 'FORM TYPE = GenericForm\nCREATE FORMS = ON\n' > shared_form.cfg
    run_upload -m=FORMS -i=shared_form.txt -cfg=shared_form.cfg
    expect_rc 0
}
rux_shared_site() { shared_site --site-file "$EX/rux_site.json"; }
# The shared site, and a form F1 that R2/A holds by ORDA_manifestation.
manifest_site() {
    shared_site
    printf '!|FormName\nF1\n' > manifest_form.txt
    run_upload -m=FORMS -i=manifest_form.txt -cfg=shared_form.cfg
    expect_rc 0
    printf '!|ItemID|RevID|ChildType|ChildName\nR2|A|GenericForm|F1\n' > manifest_rel.txt
    printf 'RELATION NAME = ORDA_manifestation\n' > manifest_rel.cfg
    run_upload -m=RELATIONS -i=manifest_rel.txt -cfg=manifest_rel.cfg
    expect_rc 0
}

# Item DI1/A, and two files to import (on a site made with make_site's arguments, if any).
files_site() {
    make_site "$@"
    printf '!|ItemID|RevID\nDI1|A\n' > files_items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > files_items.cfg
    run_upload -i=files_items.txt -cfg=files_items.cfg
    expect_rc 0
    mkdir -p in
    echo a > in/a.txt
    echo b > in/b.txt
}

# An item X1/A whose item has a table (rows of GenericFormRow).
table_site() {
    printf '{"classes": [{"name": "Item", "attributes": [{"name": "rows", "type": "ref", "class": "GenericFormRow", "list": true, "table": true}]}]}\n' > table_site.json
    make_site --site-file table_site.json
    printf '!|ItemID|RevID\nX1|A\n' > table_items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > table_items.cfg
    run_upload -i=table_items.txt -cfg=table_items.cfg
    expect_rc 0
}
# A process P100/A whose structure holds an operation OP05/A, which REPLACE ALL takes away.
process_site() {
    make_site
    printf '!~ProcID~ProcRevID~OpID~OpRevID\nP100~A~OP05~A\n' > process_prep.txt
    printf 'LINK OP TO PROCESS = ON\nCREATE BOMS = ON\n' > process_prep.cfg
    run_upload -m=MFG -bf=parent_child -i=process_prep.txt -cfg=process_prep.cfg
    expect_rc 0
}
# Items BK-100/A and FR-200/A on the site of bom_site.json.
cc_items_site() {
    bom_site
    printf '!|ItemID|RevID\nBK-100|A\nFR-200|A\n' > cc_items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > cc_items.cfg
    run_upload -i=cc_items.txt -cfg=cc_items.cfg
    expect_rc 0
}
# Item DI1/A and two files, on a site whose datasets have a number ds_whole.
files_whole_site() {
    printf '{"classes": [{"name": "Dataset", "attributes": [{"name": "ds_whole", "type": "int"}]}]}\n' > files_whole.json
    files_site --site-file files_whole.json
}
L300=$(printf 'N%.0s' $(seq 300)) # a value too long for any id or name column
# A site whose projects and folders have a whole number (pj_whole, f_whole), and one with items V1/A
# and V2/A on it besides.
whole_site() {
    printf '{"classes": [{"name": "Project", "attributes": [{"name": "pj_whole", "type": "int"}]}, {"name": "Folder", "attributes": [{"name": "f_whole", "type": "int"}]}]}\n' > whole_site.json
    make_site --site-file whole_site.json
}
whole_items_site() {
    whole_site
    printf '!|ItemID|RevID\nV1|A\nV2|A\n' > whole_items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > whole_items.cfg
    run_upload -i=whole_items.txt -cfg=whole_items.cfg
    expect_rc 0
}

# The data lines of the file that its repeat file is to hold: those of the row's failing lines
# (replines) and, in the refused variant, the refused line, in the file's order: rep_lines FILE VARIANT
rep_lines() {
    local l r
    while IFS= read -r l; do
        [ "${l#!}" = "$l" ] || continue
        if [ "$2" = refused ] && [ "$l" = "$refused" ]; then
            printf '%s\n' "$l"
            continue
        fi
        for r in ${replines[@]+"${replines[@]}"}; do
            if [ "$l" = "$r" ]; then
                printf '%s\n' "$l"
                break
            fi
        done
    done <"$1"
}
# The data lines of the repeat files of NAME's run (its batches' in their order) are WANT, and
# there is no repeat file when WANT is empty: expect_reps NAME WANT WAY
expect_reps() {
    local got
    if [ -z "$2" ]; then
        ! ls "$1"*.rep >/dev/null 2>&1 || { cat "$1"*.log >&2; fail "$1, $3: a repeat file"; }
        return
    fi
    got=$(cat "$1"*.rep 2>/dev/null | grep -v '^!' || true)
    [ "$got" = "$2" ] || { cat "$1"*.log >&2; fail "$1, $3: repeat lines [$got], expected [$2]"; }
}

# TABLE_ROWS narrows a run down to some rows of both tables.
# Row fields (separated by #): name, mode arguments, set-up, classes compared, option lines and data
# lines (each separated by ;), what the one run holds ("N TEXT": N of its site_lines hold TEXT), what
# the file again leaves ("same", or "N TEXT" where the file makes its objects again: CREATE CC
# ALWAYS), a line that names none of the group's things and a line that is refused (each goes before
# the last data line, between two lines of the group; <L300> stands for a value too long), and the
# data lines that fail in every way the row runs (separated by ;, none when empty): a failed first
# line of a thing and the later lines of the thing that follow it into the repeat file.
while IFS='#' read -r name args setup classes cfg data want again nothing refused reps; do
    [ -n "$name" ] || continue
    case " ${TABLE_ROWS:-$name} " in *" $name "*) ;; *) continue ;; esac
    read -r -a modeargs <<<"$args"
    read -r -a cls <<<"$classes"
    IFS=';' read -r -a replines <<<"$reps"
    head=${data%;*}
    last=${data##*;}
    refused=${refused//<L300>/$L300}
    for variant in plain nothing refused; do
        case $variant in
        plain) vdata=$data ;;
        nothing) [ -n "$nothing" ] || continue; vdata="$head;$nothing;$last" ;;
        refused) [ -n "$refused" ] || continue; vdata="$head;$refused;$last" ;;
        esac
        v=$name-$variant
        printf '%s\n' "${cfg//;/$'\n'}" > "$v.cfg"
        printf '%s\n' "${vdata//;/$'\n'}" > "$v.txt"
        for way in one b1 b2; do
            export QV_DATA="$WORK/$v-$way"
            $setup
            rm -f NDU_BATCH_STOP.TXT "$v"*.log "$v"*.rep
            case $way in
            one) run_upload "${modeargs[@]}" -i="$v.txt" -cfg="$v.cfg"; expect_rc 0 ;;
            b1) batches "${modeargs[@]}" -i="$v.txt" -cfg="$v.cfg" -batch_size=1 ;;
            b2) batches "${modeargs[@]}" -i="$v.txt" -cfg="$v.cfg" -batch_size=2 ;;
            esac
            # the refused line and the row's failing lines, and they alone, go to the repeat file
            expect_reps "$v" "$(rep_lines "$v.txt" $variant)" "$way"
            # a chain whose stop files no one touched takes every HELD value they hold
            ! grep -F "of the BATCH STOP file 'NDU_BATCH_STOP.TXT' not taken" "$v"*.log >&2 ||
                fail "$v, $way: a HELD value of an untouched chain not taken"
            site_lines "${cls[@]}" > "$v-$way.site"
        done
        # (the line after a refused one takes no memory of the line before it as the same thing: the
        # one run of the refused variant is only compared with its chains)
        [ $variant = refused ] || [ "$(grep -cF -- "${want#* }" "$v-one.site")" = "${want%% *}" ] ||
            { cat "$v-one.site" >&2; fail "$v: one run does not hold $want"; }
        for way in b1 b2; do
            diff -u "$v-one.site" "$v-$way.site" >&2 || fail "$v: the chain of $way batches left another site"
        done
    done
    # The file again, on the site of the one run.
    v=$name-plain
    export QV_DATA="$WORK/$v-one"
    rm -f "$v"*.rep
    run_upload "${modeargs[@]}" -i="$v.txt" -cfg="$v.cfg"
    expect_rc 0
    expect_reps "$v" "$(rep_lines "$v.txt" plain)" again
    site_lines "${cls[@]}" > "$v-again.site"
    if [ "$again" = same ]; then
        diff -u "$v-one.site" "$v-again.site" >&2 || fail "$name: the file again changed the site"
    else
        [ "$(grep -cF -- "${again#* }" "$v-again.site")" = "${again%% *}" ] ||
            { cat "$v-again.site" >&2; fail "$name: the file again does not leave $again"; }
    fi
done <<'ROWS'
activity#-m=MFG -bf=parent_child#plain_site#MEActivity GenericForm#ACTIVITY FORM TYPE = GenericForm#!~OpID~OpRevID~ActName~ActDesc~ActTime~ActType~ActPreds~FormName;OP50~A~Prepare~~~~~;OP50~A~Assemble~~1.5~~Prepare~Sheet A;OP50~A~Assemble~~~~~Sheet B#1 contents = [<uid> GenericForm "Sheet A", <uid> GenericForm "Sheet B"]#same#OP55~A~~~~~~#<L300>~A~~~~~~
activity_two#-m=MFG -bf=parent_child#plain_site#MEActivity GenericForm#ACTIVITY FORM TYPE = GenericForm#!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName;P1~A~OP60~A~Mix~Sheet C;P2~A~OP60~A~Mix~Sheet D#1 contents = [<uid> GenericForm "Sheet C", <uid> GenericForm "Sheet D"]#same#P9~A~OP61~A~~#<L300>~A~~~~
replace#-m=MFG -bf=parent_child#plain_site#PSOccurrence#LINK OP TO PROCESS = ON;CREATE BOMS = ON;UPDATE BOMS = ON;BOM UPDATE OPTION = REPLACE ALL OCCURRENCES#!~ProcID~ProcRevID~OpID~OpRevID;P100~A~OP10~A;P100~A~OP20~A;P100~A~OP30~A#3 child_item = <uid> MEOP#same#~~OP25~A#<L300>~A~OP25~A
replace_found#-m=MFG -bf=parent_child#process_site#PSOccurrence#LINK OP TO PROCESS = ON;CREATE BOMS = ON;UPDATE BOMS = ON;BOM UPDATE OPTION = REPLACE ALL OCCURRENCES#!~ProcID~ProcRevID~OpID~OpRevID;P100~A~OP10~A;P100~A~OP20~A;P100~A~OP30~A#3 child_item = <uid> MEOP#same#~~~#<L300>~A~OP25~A
cc#-m=MFG -bf=parent_child#bom_site#CCObject ProductContext#CREATE CC ALWAYS = ON;CREATE CC STRUCTURE = ON;CREATE SC STRUCTURE = ON#!~ProcID~ProcRevID~CCName~CCDesc~SCName~SCType;PA~A~CCX~d1~S1~ProductContext;PB~A~CCX~d2~S2~ProductContext;PC~A~CCX~d3~S3~ProductContext#1 structure_contexts = [<uid> ProductContext "S1", <uid> ProductContext "S2", <uid> ProductContext "S3"]#2 structure_contexts = [<uid> ProductContext "S1", <uid> ProductContext "S2", <uid> ProductContext "S3"]#PN~A~~~~#<L300>~A~~~~
activity_between#-m=MFG -bf=parent_child#plain_site#MEActivity GenericForm#ACTIVITY FORM TYPE = GenericForm#!~ProcID~ProcRevID~OpID~OpRevID~ActName~FormName;P1~A~OP70~A~Knead~Sheet E;P2~A~OP70~A~~;P3~A~OP70~A~Knead~Sheet F#1 contents = [<uid> GenericForm "Sheet E", <uid> GenericForm "Sheet F"]#same#P4~A~OP71~A~~#<L300>~A~~~~
cc_between#-m=MFG -bf=parent_child#bom_site#CCObject ProductContext#CREATE CC ALWAYS = ON;CREATE CC STRUCTURE = ON;CREATE SC STRUCTURE = ON#!~ProcID~ProcRevID~CCName~CCDesc~SCName~SCType;PA~A~CCY~d1~S1~ProductContext;PB~A~~~~;PC~A~CCY~d3~S3~ProductContext#1 structure_contexts = [<uid> ProductContext "S1", <uid> ProductContext "S3"]#2 structure_contexts = [<uid> ProductContext "S1", <uid> ProductContext "S3"]#PN~A~~~~#<L300>~A~~~~
cc_held#-m=MFG -bf=parent_child#cc_items_site#ProductContext#CREATE CC STRUCTURE = ON;CREATE SC STRUCTURE = ON#!~ProcID~ProcRevID~CCName~SCName~SCType~ItemID~RevID~SCAttObjClass;PJ~A~CCA~S1~ProductContext~BK-100~A~REV;PK~A~~~~~~;PL~A~CCA~~~FR-200~A~REV#1 contents = [<uid> ItemRevision "BK-100", <uid> ItemRevision "FR-200"]#same#PM~A~~~~~~#<L300>~A~~~~~~
relations#-m=RELATIONS#shared_site#OrdaRelation##!|ItemID|RevID|ChildType|ChildName;R1|A|GenericForm|Shared;R2|A||Shared#2 secondary_object = <uid> GenericForm "Shared"#same#R1|A||#R2|A|<L300>|Shared
relations_child_rel#-m=RELATIONS#manifest_site#OrdaRelation##!|ItemID|RevID|ChildID|ChildRev|ChildType|ChildName|ChildRelation;R1|A|R2|A|GenericForm|F1|ORDA_manifestation;R2|A|R2|A|GenericForm|F1|ORDA_reference#3 secondary_object = <uid> GenericForm "F1"#same#R1|A|R2|A|||#R1|A|R2|A|<L300>|F1|
rux#-m=RUX#rux_shared_site#SiteGauge OrdaRelation#CREATE RUX OBJECTS = SiteGauge#!|ParentType|ParentName|SiteGauge:gauge_id.KEY;GenericForm|Shared|G-1;|Shared|G-2#2 primary_object = <uid> GenericForm "Shared"#same#||G-1#<L300>|Shared|G-9
datasets#-m=DATASETS#files_site#Dataset#CREATE DATASET = ON;UPDATE DATASET = ON;DATASET TYPE = Text;FILE REF NAME = Text;UPDATE FILE REF NAME = REPLACE REF;FILE REF REPLACE OPTION = ALL REFS#!|ItemID|RevID|DsetName|File;DI1|A|Ds1|in/a.txt;DI1|A|Ds1|in/b.txt#1 ref_objects = [<uid> OrdaFile, <uid> OrdaFile]#same##DI1|A|Ds1|in/missing.txt
datasets_between#-m=DATASETS#files_site#Dataset#CREATE DATASET = ON;UPDATE DATASET = ON;DATASET TYPE = Text;FILE REF NAME = Text;UPDATE FILE REF NAME = REPLACE REF;FILE REF REPLACE OPTION = ALL REFS#!|ItemID|RevID|DsetName|File;DI1|A|Ds1|in/a.txt;DI1|A||in/a.txt;DI1|A|Ds1|in/b.txt#1 ref_objects = [<uid> OrdaFile]#same##
datasets_failed#-m=DATASETS#files_whole_site#Dataset#CREATE DATASET = ON;UPDATE DATASET = ON;DATASET TYPE = Text;FILE REF NAME = Text#!|ItemID|RevID|DsetName|File|DSET:ds_whole;DI1|A|Ds1|in/a.txt|nan;DI1|A|Ds1|in/b.txt|2#0 "Ds1"#same#DI1|A||in/b.txt|#DI1|A|Ds1|in/missing.txt|3#DI1|A|Ds1|in/a.txt|nan;DI1|A|Ds1|in/b.txt|2
datasets_after_failed#-m=DATASETS#files_site#Dataset#CREATE DATASET = ON;UPDATE FILE REF NAME = ADD REF#!|ItemID|RevID|DsetName|DsetType|FileRef|File;DI1|A|D1|Text|Text|in/a.txt;DI1|A|D1|Text|Text|in/missing.txt;DI1|A|D1|Text|Text|in/b.txt#1 ref_objects = [<uid> OrdaFile, <uid> OrdaFile]#same###DI1|A|D1|Text|Text|in/missing.txt
forms_item#-m=FORMS#plain_site#Item GenericForm#FORM TYPE = GenericForm;CREATE ITEMS = ON;CREATE REVS = ON#!|ItemID|RevID|FormName|F:int_value;X-1|A|R1|nan;X-1|B|R2|4#0 "X-1"#same###X-1|A|R1|nan;X-1|B|R2|4
forms_failed#-m=FORMS#files_site#GenericForm#FORM TYPE = GenericForm#!|ItemID|RevID|FormName|FormDesc|F:int_value;DI1|A|Fm1|d1|nan;DI1|A|Fm1||4#0 "Fm1"#same###DI1|A|Fm1|d1|nan;DI1|A|Fm1||4
participants##plain_site#Participant ItemRevision#CREATE ITEMS = ON;CREATE REVS = ON;UPDATE ITEMS = ON;UPDATE REVS = ON;ALLOW REPEAT ITEM AND REV LINES = ON#!|ItemID|RevID|R:Reviewer.PARTICIPANT.USER.REPLACE_ALL;P1|A|root;P1|A|user1#1 participants = [<uid> Participant, <uid> Participant]#1 participants = [<uid> Participant, <uid> Participant]#Q1|A|#P1|A|nosuchuser
projects#-m=PROJECTS#whole_site#Project Item#CREATE PROJECTS = ON;PROJECT ASSIGN TO TYPE = ITEM;CREATE ITEMS = ON;CREATE REVS = ON#!|ProjID|ProjName|ProjDesc|PROJECT:pj_whole|ItemID|RevID;PJ1|N1|first|4|I1|A;PJ1|N1b|second||I2|A#1 project_name = "N1"#same#PJ9|N9|n9||I9|A#PJ1|<L300>|third||I3|A
projects_failed#-m=PROJECTS#whole_site#Project Item#CREATE PROJECTS = ON;PROJECT ASSIGN TO TYPE = ITEM;CREATE ITEMS = ON;CREATE REVS = ON#!|ProjID|ProjName|ProjDesc|PROJECT:pj_whole|ItemID|RevID;PJ1|N1|first|zz|I1|A;PJ1|N1b|second||I2|A#0 project_id#same###PJ1|N1|first|zz|I1|A;PJ1|N1b|second||I2|A
projects_item_failed#-m=PROJECTS#whole_site#Project Item#CREATE PROJECTS = ON;PROJECT ASSIGN TO TYPE = ITEM;CREATE ITEMS = ON;CREATE REVS = ON#!|ProjID|ProjName|ProjDesc|PROJECT:pj_whole|ItemID|RevID;PT|T1|t|zz|I1|A;PM|M1|m|2|I1|A;PM|M2|m2||I2|A#0 project_id#same###PT|T1|t|zz|I1|A;PM|M1|m|2|I1|A;PM|M2|m2||I2|A
folders#-m=FOLDERS#whole_items_site#Folder#TOP FOLDER = Top#!|FolderPath|FolderDesc|FL:f_whole|ItemID;Pa/Fd|d1|5|V1;Pa/Fd|d2||V2#2 f_whole = 5#same#Pb|d9||V2#Pa/Fx|<L300>||V1
folders_failed#-m=FOLDERS#whole_items_site#Folder#TOP FOLDER = Top#!|FolderPath|FolderDesc|FL:f_whole|ItemID;Pa/Fd|d1|zz|V1;Pa/Fd|d2||V2#0 "Fd"#same###Pa/Fd|d1|zz|V1;Pa/Fd|d2||V2
folder_create#-m=FOLDER_CREATE#whole_site#Folder#TOP FOLDER = Top;TOP FOLDER TYPE = Folder#!|Folder|FolderDesc|FL:f_whole;Ca/Cb|d1|5;Ca/Cb/Cc|d2|6#1 object_desc = "d1"#same#Cz|d9|9#Ca/Cx|<L300>|7
folder_create_failed#-m=FOLDER_CREATE#whole_site#Folder#TOP FOLDER = Top;TOP FOLDER TYPE = Folder#!|Folder|FolderDesc|FL:f_whole;Ca/Cb|d1|zz;Ca/Cb/Cc|d2|6#0 "Cb"#same###Ca/Cb|d1|zz;Ca/Cb/Cc|d2|6
table_rows#-m=DATASETS#table_site#GenericFormRow#CREATE DATASET = ON;UPDATE ITEMS = ON;UPDATE REVS = ON#!|ItemID|RevID|DsetName|DsetType|I:rows.TABLE_NAME=GenericFormRow|GenericFormRow:pos;X1|A|D1|Text||1;X1|A|D2|Text||2#2 table_owner = <uid> Item "X1"#same#X1|A|D3|Text||#X1|A|D4|NoSuchType||9
ROWS

# The revisions of one item released today one after another get increasing release dates (a
# revision released within the second of the one before, or before the date it got, gets that
# date and a minute): also when a line between them releases nothing today (a dated release of
# another item) or is refused, and a batch ends there. RX/A and RX/B, one group, run within a
# second (RX/B a minute after RX/A); RX/C comes after RX/B, from the next batch too.
# The release dates of RX's revisions in the order of their ids, one a line.
rx_release_dates() {
    dump ItemRevision | awk '
        function out() { if (item == "\"RX\"") print rev, date }
        /^[A-Za-z]/ { out(); item = ""; rev = ""; date = "" }
        $1 == "items_tag" { item = $5 } $1 == "item_revision_id" { rev = $3 } $1 == "date_released" { date = $3 " " $4 }
        END { out() }' | sort | cut -d' ' -f2-
}
printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > rx.cfg
kind=0
for between in 'RY|A|Released|01-Mar-2026 09:00' "$L300|A|Released|"; do
    kind=$((kind + 1))
    printf '!|ItemID|RevID|Status|ReleaseDate\nRX|A|Released|\nRX|B|Released|\n%s\nRX|C|Released|\n' "$between" > rx.txt
    for way in one b1 b2; do
        export QV_DATA="$WORK/rx$kind-$way"
        make_site
        rm -f NDU_BATCH_STOP.TXT rx*.log
        case $way in
        one) run_upload -i=rx.txt -cfg=rx.cfg; expect_rc 0 ;;
        b1) batches -i=rx.txt -cfg=rx.cfg -batch_size=1 ;;
        b2) batches -i=rx.txt -cfg=rx.cfg -batch_size=2 ;;
        esac
        ! grep -F "of the BATCH STOP file 'NDU_BATCH_STOP.TXT' not taken" rx*.log >&2 ||
            fail "${between:0:8}, $way: a HELD value of an untouched chain not taken"
        dates=$(rx_release_dates)
        [ "$(wc -l <<<"$dates")" = 3 ] && sort -c -u <<<"$dates" 2>/dev/null ||
            { cat rx*.log >&2; fail "${between:0:8}, $way: the release dates of RX/A, B, C do not increase: $dates"; }
    done
done

# The HELD lines of a stop file are the memory of the lines before its start line. A run that starts
# there takes them: the chain's next batch, and a batch resumed by hand (-start_line= or -batch_no=,
# over which the stop file's start line wins), which then gives the site of the one run. A run that
# starts elsewhere takes none: the file changed and run whole (no batch size: from its first line)
# gives the site it gives without the stop file. HELD lines edited by hand end no run.
printf 'CREATE CC STRUCTURE = ON\nCREATE SC STRUCTURE = ON\n' > held.cfg
held_file() { printf '%s\n' '!~ProcID~ProcRevID~CCName~SCName~SCType~ItemID~RevID~SCAttObjClass' "$@" > held.txt; }
held_lines=('PJ~A~CCA~S1~ProductContext~BK-100~A~REV' 'PK~A~~~~~~' 'PL~A~CCA~~~FR-200~A~REV')
held_file "${held_lines[@]}"
export QV_DATA="$WORK/held-one"
cc_items_site
rm -f NDU_BATCH_STOP.TXT
run_upload -m=MFG -bf=parent_child -i=held.txt -cfg=held.cfg
expect_rc 0
site_lines ProductContext > held-one.site
for resume in -start_line=2 -batch_no=7; do
    export QV_DATA="$WORK/held$resume"
    cc_items_site
    run_upload -m=MFG -bf=parent_child -i=held.txt -cfg=held.cfg -batch_size=1
    expect_rc 0
    [ -e NDU_BATCH_STOP.TXT ] || fail "$resume: the first batch left no stop file"
    run_upload -m=MFG -bf=parent_child -i=held.txt -cfg=held.cfg -batch_size=2 "$resume"
    expect_rc 0
    [ ! -e NDU_BATCH_STOP.TXT ] || fail "$resume: the batch resumed by hand did not end the chain"
    site_lines ProductContext > "held$resume.site"
    diff -u held-one.site "held$resume.site" >&2 || fail "$resume: the batch resumed by hand left another site"
done
for stop in without with; do
    export QV_DATA="$WORK/held-whole-$stop"
    cc_items_site
    held_file "${held_lines[@]}"
    run_upload -m=MFG -bf=parent_child -i=held.txt -cfg=held.cfg -batch_size=1
    expect_rc 0
    held_file "${held_lines[2]}"
    [ $stop = with ] || rm NDU_BATCH_STOP.TXT
    run_upload -m=MFG -bf=parent_child -i=held.txt -cfg=held.cfg
    expect_rc 0
    site_lines ProductContext > "held-whole-$stop.site"
done
diff -u held-whole-without.site held-whole-with.site >&2 || fail "a run of the whole file took the HELD lines"
expect_in out.txt "HELD lines of the BATCH STOP file 'NDU_BATCH_STOP.TXT' not taken"
held_file "${held_lines[@]}"
for bad in 'HELD = x' 'HELD  = x' 'HELD MFG SC = 1' 'HELD STATUS REV DATE = x 2026/13/45 99:99:99'; do
    printf 'BATCH START LINE = 2\n%s\n' "$bad" > NDU_BATCH_STOP.TXT
    run_upload -m=MFG -bf=parent_child -i=held.txt -cfg=held.cfg -batch_size=1
    expect_rc 0
    # (the MFG mode takes no status memory: that line waits, handed on, for a mode that does)
    case $bad in 'HELD MFG SC'*) expect_in out.txt "HELD MFG SC of the BATCH STOP file 'NDU_BATCH_STOP.TXT' not taken" ;; esac
done
rm -f NDU_BATCH_STOP.TXT

# A HELD object is checked before it is used: one whose uid was edited by hand to another object of
# the site (OTHER, of the class and name given, which PREP makes first) is told and looked up again,
# never taken for the object its class and name say. Row fields: name, set-up, mode arguments,
# option lines, PREP's data lines and the data lines (each separated by ;), the HELD line edited,
# the other object's class and name, and what the site then holds ("CLASS N TEXT": N of the site_lines
# of CLASS hold TEXT): the other object as the one run leaves it.
# The items X1 and X2, on the site of the table rows.
table2_site() {
    table_site
    printf '!|ItemID|RevID\nX2|A\n' > table_items.txt
    run_upload -i=table_items.txt -cfg=table_items.cfg
    expect_rc 0
}
while IFS='#' read -r name setup args cfg prep data held class other want; do
    [ -n "$name" ] || continue
    read -r -a modeargs <<<"$args"
    printf '%s\n' "${cfg//;/$'\n'}" > "edit-$name.cfg"
    printf '%s\n' "${prep//;/$'\n'}" > "edit-$name-prep.txt"
    printf '%s\n' "${data//;/$'\n'}" > "edit-$name.txt"
    export QV_DATA="$WORK/edit-$name"
    $setup
    run_upload "${modeargs[@]}" -i="edit-$name-prep.txt" -cfg="edit-$name.cfg"
    expect_rc 0
    rm -f NDU_BATCH_STOP.TXT
    run_upload "${modeargs[@]}" -i="edit-$name.txt" -cfg="edit-$name.cfg" -batch_size=1
    expect_rc 0
    grep -q "^HELD $held = " NDU_BATCH_STOP.TXT || fail "$name: no HELD $held in $(cat NDU_BATCH_STOP.TXT)"
    uid=$(dump "$class" | awk -v v="\"$other\"" '/^[A-Za-z]/ {u = $2} $3 == v && !f {print u; f = 1}')
    sed -i -E "s/^(HELD $held = )[A-Za-z0-9]+/\1$uid/" NDU_BATCH_STOP.TXT
    batches "${modeargs[@]}" -i="edit-$name.txt" -cfg="edit-$name.cfg" -batch_size=1
    expect_in out.txt "HELD $held of the BATCH STOP file 'NDU_BATCH_STOP.TXT' not taken"
    read -r wclass wcount wtext <<<"$want"
    [ "$(site_lines "$wclass" | grep -cF -- "$wtext")" = "$wcount" ] ||
        { site_lines "$wclass" >&2; fail "$name: the site does not hold $want"; }
done <<'EDITS'
cc#cc_items_site#-m=MFG -bf=parent_child#CREATE CC STRUCTURE = ON;CREATE SC STRUCTURE = ON#!~ProcID~ProcRevID~CCName~SCName~SCType;P9~A~CC9~S9~ProductContext#!~ProcID~ProcRevID~CCName~SCName~SCType~ItemID~RevID~SCAttObjClass;PJ~A~CC2~S1~ProductContext~BK-100~A~REV;PK~A~~~~~~;PL~A~CC2~S1~ProductContext~FR-200~A~REV#MFG CC#CCObject#CC9#CCObject 1 structure_contexts = [<uid> ProductContext "S9"]
table#table2_site#-m=DATASETS#CREATE DATASET = ON;UPDATE ITEMS = ON;UPDATE REVS = ON#!|ItemID|RevID|DsetName|DsetType|I:rows.TABLE_NAME=GenericFormRow|GenericFormRow:pos;X2|A|D0|Text||7#!|ItemID|RevID|DsetName|DsetType|I:rows.TABLE_NAME=GenericFormRow|GenericFormRow:pos;X1|A|D1|Text||1;X2|A|D2|Text||2#TABLE OBJECT#Item#X2#GenericFormRow 1 table_owner = <uid> Item "X2"
EDITS

# Lines that are not one thing are never one group: a chain at -batch_size=2 runs N lines in
# N/2 batches (rounded up), also where lines that name no dataset follow a dataset's line, where
# the empty cells of relations and RUX lines take an earlier line's child or parent type (each line
# relates or makes its own object), and where REPLACE ALL builds the structure of a process whose
# lines are followed by lines naming none. Row fields: name,
# mode arguments, set-up, option lines and data lines (each separated by ;), the number of batches.
# Items I1/A ... I5/A.
five_items_site() {
    make_site
    printf '!|ItemID|RevID\nI1|A\nI2|A\nI3|A\nI4|A\nI5|A\n' > five_items.txt
    printf 'CREATE ITEMS = ON\nCREATE REVS = ON\n' > five_items.cfg
    run_upload -i=five_items.txt -cfg=five_items.cfg
    expect_rc 0
}
while IFS='#' read -r name args setup cfg data want; do
    [ -n "$name" ] || continue
    case " ${TABLE_ROWS:-$name} " in *" $name "*) ;; *) continue ;; esac
    read -r -a modeargs <<<"$args"
    printf '%s\n' "${cfg//;/$'\n'}" > "$name.cfg"
    printf '%s\n' "${data//;/$'\n'}" > "$name.txt"
    export QV_DATA="$WORK/$name-split"
    $setup
    rm -f NDU_BATCH_STOP.TXT "$name"*.log "$name"*.rep
    batches "${modeargs[@]}" -i="$name.txt" -cfg="$name.cfg" -batch_size=2
    ! ls "$name"*.rep >/dev/null 2>&1 || { cat "$name"*.log >&2; fail "$name, split: a repeat file"; }
    n=$(find . -maxdepth 1 -name "${name}_2_*.log" | wc -l)
    [ "$n" = "$want" ] || fail "$name: $n batches of two lines, expected $want"
done <<'SPLITS'
datasets_one_name#-m=DATASETS#five_items_site#CREATE DATASET = ON;DATASET TYPE = Text#!|ItemID|RevID|DsetName;I1|A|notes;I2|A|notes;I3|A|notes;I4|A|notes;I5|A|notes#3
datasets_unnamed#-m=DATASETS#five_items_site#CREATE DATASET = ON;DATASET TYPE = Text#!|ItemID|RevID|DsetName;I1|A|notes;I2|A|;I3|A|;I4|A|;I5|A|;I1|A|#3
mfg_operations#-m=MFG -bf=parent_child#plain_site##!~OpID~OpRevID;OP1~A;OP2~A;OP3~A;OP4~A;OP5~A#3
mfg_replace#-m=MFG -bf=parent_child#plain_site#LINK OP TO PROCESS = ON;CREATE BOMS = ON;UPDATE BOMS = ON;BOM UPDATE OPTION = REPLACE ALL OCCURRENCES#!~ProcID~ProcRevID~OpID~OpRevID;P1~A~OP1~A;P2~A~OP2~A;P3~A~OP3~A;P4~A~OP4~A;P5~A~OP5~A#3
mfg_replace_unnamed#-m=MFG -bf=parent_child#plain_site#LINK OP TO PROCESS = ON;CREATE BOMS = ON;UPDATE BOMS = ON;BOM UPDATE OPTION = REPLACE ALL OCCURRENCES#!~ProcID~ProcRevID~OpID~OpRevID;P1~A~OP1~A;~~OP2~A;~~OP3~A;~~OP4~A;~~OP5~A#3
mfg_operations_cc#-m=MFG -bf=parent_child#bom_site##!~OpID~OpRevID~CCName;OP1~A~CCZ;OP2~A~;OP3~A~;OP4~A~;OP5~A~CCZ#3
relations_types#-m=RELATIONS#shared_site##!|ItemID|RevID|ChildType|ChildName;R1|A|GenericForm|Shared;R2|A||Shared;R1|A|Folder|Shared;R2|A||Shared;R1|A||Shared#3
rux_parents#-m=RUX#rux_shared_site#CREATE RUX OBJECTS = SiteGauge#!|ParentType|ParentName|SiteGauge:gauge_id.KEY;GenericForm|Shared|G-1;|Shared|G-2;|Shared|G-3;|Shared|G-4;|Shared|G-5#3
SPLITS
echo PASS
