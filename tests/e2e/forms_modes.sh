#!/usr/bin/env bash
# Forms modes end to end: the example (GenericForm under revisions with F: and FD: columns), then
# CREATE_FORMS (found forms only reported), UPDATE_FORMS (missing forms only reported), FORMS
# (update), an unknown form type and a form without a parent.
E2E_TAG=forms
source "$(dirname "${BASH_SOURCE[0]}")/e2e_common.bash"
"$QVSITE" init >/dev/null
cp "$NUV_SOURCE_DIR/examples/forms.cfg" "$NUV_SOURCE_DIR/examples/forms.txt" .

# One attribute of the form called $1.
form_attr() { "$QVSITE" dump GenericForm | awk -v n="  object_name = \"$1\"" -v a="  $2 = " '
    /^GenericForm /{if (m) print v; m=0; v=""} $0==n {m=1} index($0,a)==1 {v=substr($0,length(a)+1)}
    END {if (m) print v}'; }

# 1. The example: three forms, attached to their revisions, attribute and date columns set.
run_upload -i=forms.txt -cfg=forms.cfg -m=FORMS
expect_rc 0
expect_in forms.log "Finished Successfully."
expect_in forms.log "Forms            CREATED          - Successfully: [3]"
[ "$(count_class GenericForm)" = 3 ] || fail "expected 3 forms, got $(count_class GenericForm)"
[ "$(form_attr 'Test report' text_value)" = '"Passed"' ] || fail "text_value: $(form_attr 'Test report' text_value)"
[ "$(form_attr 'Test report' int_value)" = 12 ] || fail "int_value"
[ "$(form_attr 'Test report' date_value)" = '2026-03-15 09:30:00' ] || fail "date_value: $(form_attr 'Test report' date_value)"
[ "$(form_attr 'Test report' object_desc)" = '"Bench test results"' ] || fail "description"
expect_in forms.log "ORDA_specification(Rev)"

# 2. CREATE_FORMS: existing forms are only reported, never updated, even with UPDATE FORMS on.
cat > change.txt <<'DATA'
!|ItemID|RevID|FormName|F:text_value
EX-4001|A|Test report|Changed
EX-4003|A|Fresh form|New
DATA
printf 'UPDATE FORMS = ON\n' >> forms.cfg
run_upload -i=change.txt -cfg=forms.cfg -m=CREATE_FORMS
expect_rc 0
expect_in change.log "FORM FOUND"
expect_in change.log "FORM CREATED"
[ "$(form_attr 'Test report' text_value)" = '"Passed"' ] || fail "CREATE_FORMS updated a form"
[ "$(count_class GenericForm)" = 4 ] || fail "CREATE_FORMS did not create the new form"

# 3. UPDATE_FORMS: found forms are updated, missing ones only reported.
cat > upd.txt <<'DATA'
!|ItemID|RevID|FormName|F:text_value
EX-4001|A|Test report|Changed
EX-4001|A|No such form|Never
DATA
run_upload -i=upd.txt -cfg=forms.cfg -m=UPDATE_FORMS
expect_rc 0
expect_in upd.log "FORM UPDATED"
expect_in upd.log "FORM NOT FOUND"
expect_in upd.log "Forms            NOT FOUND"
[ "$(form_attr 'Test report' text_value)" = '"Changed"' ] || fail "UPDATE_FORMS did not update"
[ "$(count_class GenericForm)" = 4 ] || fail "UPDATE_FORMS created a form"

# 4. FORMS: the same file again finds and updates, creates nothing.
run_upload -i=forms.txt -cfg=forms.cfg -m=FORMS
expect_rc 0
expect_not_in forms.log "FORM CREATED"
[ "$(count_class GenericForm)" = 4 ] || fail "FORMS rerun created forms"
[ "$(form_attr 'Test report' text_value)" = '"Passed"' ] || fail "FORMS did not update"

# 5. An unknown form type on a line: a row error and the line in the repeat file; a form name too
#    long for its field is refused the same way.
long=$(printf 'f%.0s' $(seq 1 140))
cat > badtype.txt <<DATA
!|ItemID|RevID|FormName|FormType
EX-4001|A|Odd form|NoSuchForm
EX-4001|A|$long|GenericForm
DATA
run_upload -i=badtype.txt -cfg=forms.cfg -m=FORMS
expect_in badtype.log "The Form Type [NoSuchForm] does not exist!"
expect_in badtype.log "ERROR: Unknown Form Type"
expect_in badtype.log "The FormName value is longer than 128 characters!"
[ "$(grep -vc '^!' badtype.rep)" = 2 ] || fail "repeat file should hold both lines"
[ "$(count_class GenericForm)" = 4 ] || fail "a bad line created a form"

# 6. No item columns: the form has no parent and is found by name and type.
cat > plain.txt <<'DATA'
!|FormName|F:int_value
Loose form|5
Loose form|6
DATA
run_upload -i=plain.txt -cfg=forms.cfg -m=FORMS
expect_rc 0
[ "$(count_class GenericForm)" = 5 ] || fail "a form without parent was not created once"
[ "$(form_attr 'Loose form' int_value)" = 6 ] || fail "the second line did not update the form"
echo "forms e2e passed"
