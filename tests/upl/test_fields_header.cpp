/*
 * test_fields_header.cpp
 *
 * The '!' header line: separator, columns, Ignore columns, unknown headings, dot modifiers, key
 * and colon fields, the limits of the field model and a second header line.
 */
#include "fields_test_support.h"

#include <string>

using HeaderTest = FieldsTest;

// Each row describes the same three columns and so must give the same positions. The second row
// ends in a separator and still counts 3; the last has blanks and a tab around its names, which
// are trimmed, so "  ItemID " is stored as "ItemID".
TEST_F(HeaderTest, SeparatorIsTheSecondCharacterAndATrailingSeparatorAddsNoColumn)
{
    struct {
        const char *pszLine;
        const char *pszSeparator;
        int iFields;
    } aCases[] = {
        {"!,ItemID,RevID,Name", ",", 3},
        {"!,ItemID,RevID,Name,", ",", 3},
        {"!\tItemID\tRevID\tName", "\t", 3},
        {"!|  ItemID |RevID|\tName  ", "|", 3},
    };
    for (const auto &c : aCases) {
        // Without the reset, the next row would be taken as a second header line and change
        // nothing.
        NUV_UPL_FLD_reset_field_model();
        EXPECT_EQ(header(c.pszLine), 0) << c.pszLine;
        EXPECT_STREQ(gszFieldSeparator, c.pszSeparator) << c.pszLine;
        EXPECT_EQ(giMaxFields, c.iFields) << c.pszLine;
        // Columns are numbered from 1, which leaves 0 free to mean that no column has the role.
        EXPECT_EQ(item_pos.ID, 1) << c.pszLine;
        EXPECT_EQ(rev_pos.ID, 2) << c.pszLine;
        EXPECT_EQ(item_pos.Name, 3) << c.pszLine;
        EXPECT_STREQ(gaszFieldNames[1], "ItemID") << c.pszLine;
    }
}

TEST_F(HeaderTest, IgnoreColumnsAreKeptButNeverRegistered)
{
    // Columns 2 and 3 are ignored, the second of them by its property name after the colon. Column
    // 4 is an ordinary unknown heading and gives the single error.
    EXPECT_EQ(header("!,ItemID,IgnoreMe,I:Ignore,ignored"), 1); /* lower case is no Ignore */
    EXPECT_EQ(giMaxFields, 4);
    EXPECT_EQ(gfdFieldData[2].iIgnoreField, 1);
    EXPECT_EQ(gfdFieldData[3].iIgnoreField, 1);
    EXPECT_EQ(gfdFieldData[4].iIgnoreField, 0);
    // An ignored column has no property record, so code that walks the columns must expect a null
    // pointer here.
    EXPECT_EQ(gfdFieldData[2].pfpFieldProps, nullptr);
    EXPECT_EQ(gplColonFieldsList.count, 0);
}

TEST_F(HeaderTest, UnknownHeadingsAreCountedAndStayColumns)
{
    // Columns 2, 4 and 5 make the three errors: names are matched with regard to case, and the
    // blank before the dot spoils "Name .UPPER".
    EXPECT_EQ(header("!,ItemID,itemid,Name,Name .UPPER,Bogus"), 3);
    EXPECT_EQ(giMaxFields, 5);
    EXPECT_EQ(item_pos.ID, 1);
    EXPECT_EQ(item_pos.Name, 3);
    EXPECT_STREQ(gaszFieldNames[2], "itemid");
    // An unknown heading still gets a property record, unlike an ignored one.
    EXPECT_NE(gfdFieldData[5].pfpFieldProps, nullptr);
}

TEST_F(HeaderTest, ModifiersSetTheirFlagsAndValues)
{
    // The columns are numbered 1 to 8 from left to right, and the indexes below follow that order.
    // A modifier with "=" carries a value, such as "de" for column 6 and "col_a" for column 7.
    ASSERT_EQ(header("!|Owner.user|ReleaseDate.DATE=%d-%m-%Y|ItemID.KEYWORD|I:object_desc.APPEND|"
                     "I:object_name.ADD|X:p.LANG=de|X:q.TABLE_COLUMN=col_a|Name.PROP"),
              0);
    EXPECT_EQ(gapfpFieldProps[1]->iUserField, 1);
    EXPECT_EQ(gapfpFieldProps[2]->iDateField, 1);
    EXPECT_STREQ(gfdFieldData[2].szFullFieldText, "ReleaseDate.DATE=%d-%m-%Y");
    EXPECT_EQ(gapfpFieldProps[3]->iKeyField, 1);
    EXPECT_EQ(gapfpFieldProps[3]->iIsMandField, 1);
    // .APPEND and .ADD set the same flag, so later code cannot tell them apart by it.
    EXPECT_EQ(gapfpFieldProps[4]->iAppendField, 1);
    EXPECT_EQ(gapfpFieldProps[5]->iAppendField, 1);
    EXPECT_STREQ(gapfpFieldProps[6]->pszLangID, "de");
    EXPECT_EQ(gapfpFieldProps[7]->iTableColField, 1);
    EXPECT_STREQ(gapfpFieldProps[7]->pszTableColAttr, "col_a");
    EXPECT_EQ(gapfpFieldProps[8]->iPropField, 1);
    // The attribute name is stored without its modifier, in the property record and in the column
    // data alike, while szFullFieldText keeps the whole heading.
    EXPECT_STREQ(gapfpFieldProps[4]->pszAttrName, "object_desc");
    EXPECT_STREQ(gfdFieldData[4].szAttrName, "object_desc");
}

TEST_F(HeaderTest, ARecordWithoutModifiersHasOnlyItsNames)
{
    ASSERT_EQ(header("!,ItemID,I:object_desc"), 0);
    const NUV_UPL_field_props_t *pfp = gapfpFieldProps[2];
    ASSERT_NE(pfp, nullptr);
    // Without a modifier the value is -1, not 0, so a plain truth test would take the field as
    // set; .PROP gives 1.
    EXPECT_EQ(pfp->iPropField, -1);
    EXPECT_EQ(pfp->iFieldNo, 2);
    EXPECT_STREQ(pfp->pszFieldText, "I:object_desc");
    EXPECT_STREQ(pfp->pszAttrName, "object_desc");
    EXPECT_EQ(pfp->iKeyField + pfp->iUpperField + pfp->iTagField + pfp->iAppendField, 0);
}

TEST_F(HeaderTest, UnknownModifierIsOneErrorAndTheOthersStillApply)
{
    // KE in column 2 is one error and "LOWER " with its blank in column 3 is the other. UPPER
    // comes after the bad modifier and is still applied.
    EXPECT_EQ(header("!,ItemID,Name.KE.UPPER,Desc.LOWER =x"), 2);
    EXPECT_EQ(gapfpFieldProps[2]->iUpperField, 1);
    /* A failed heading gets no key role. */
    EXPECT_EQ(item_pos.Name, 0);
}

TEST_F(HeaderTest, KeyModifierFillsTheParentAndChildKeyLists)
{
    ASSERT_EQ(header("!,ItemID.KEY,ChildID.KEY.CHILD,RevID.KEY=LBL,LBL:code"), 0);
    // Element 0 of each list is the number of entries and the column numbers start at element 1.
    // The parent list is therefore {1, 1} for ItemID and the child list {1, 2} for ChildID; RevID,
    // keyed with a label, enters neither.
    EXPECT_EQ(gaiParentKeyFields[0], 1);
    EXPECT_EQ(gaiParentKeyFields[1], 1);
    EXPECT_EQ(gaiChildKeyFields[0], 1);
    EXPECT_EQ(gaiChildKeyFields[1], 2);
    // The label given by .KEY=LBL can then stand as the type code of a later column: LBL:code
    // causes no error.
    EXPECT_STREQ(gapfpFieldProps[3]->pszObjectTypeLabel, "LBL");
    EXPECT_TRUE(glKeyFieldFound);
}

TEST_F(HeaderTest, ColonFieldsOfEveryCode)
{
    ASSERT_EQ(header("!,ItemID,I:object_desc,R:object_name,IM:user_data_1,IMD:expiry,RM:rev_note,"
                     "RMD:rev_date,I:owning_user,(ItemRevision):a:b"),
              0);
    // Nine columns less the plain ItemID.
    EXPECT_EQ(gplColonFieldsList.count, 8);
    ASSERT_NE(gfdFieldData[2].patColonField, nullptr);
    EXPECT_STREQ(gfdFieldData[2].patColonField->obj_type_code, "I");
    EXPECT_STREQ(gfdFieldData[2].patColonField->name, "object_desc");
    EXPECT_EQ(gfdFieldData[2].patColonField->iIsSystemField, 0);
    // owning_user is marked as a system field, while object_desc in column 2 is not.
    EXPECT_EQ(gfdFieldData[8].patColonField->iIsSystemField, 1);
    EXPECT_STREQ(gfdFieldData[9].patColonField->obj_type_code, "(ItemRevision)");
    // Only the first colon divides the code from the name, so the rest of "(ItemRevision):a:b"
    // stays together as "a:b".
    EXPECT_STREQ(gfdFieldData[9].patColonField->name, "a:b");

    // IM and IMD share one list, and RM and RMD another; the D form differs by its date flag. The
    // lists are indexed from 0, but pos holds the column number, so entry 1 of the revision list
    // has pos 7.
    EXPECT_EQ(giItemMasterAttCount, 2);
    EXPECT_STREQ(gaItemMasterAtt[0].name, "user_data_1");
    EXPECT_EQ(gaItemMasterAtt[0].iIsDate, 0);
    EXPECT_EQ(gaItemMasterAtt[1].iIsDate, 1);
    EXPECT_EQ(giRevMasterAttCount, 2);
    EXPECT_EQ(gaRevMasterAtt[1].pos, 7);
    EXPECT_EQ(gaRevMasterAtt[1].iIsDate, 1);
    // The result is the column number, 4, and not the index in the item master list, which is 0.
    EXPECT_EQ(NUV_UPL_find_general_property_field("IM", "user_data_1"), 4);
}

/* Two colon columns of one property are one column, and a header error, unless a modifier that
 * chooses the object, the value (language, table, participants) or the operation tells them
 * apart; a modifier that changes only how the value is read, when or by which route it is written
 * leaves them one column. */
TEST_F(HeaderTest, AColonColumnNamedTwiceIsOneErrorUnlessAModifierChoosingWhatItDoesTellsThemApart)
{
    // Each repeat after the first counts once, so three equal columns give 2. The order of
    // modifiers does not matter: .KEY.CHILD and .CHILD.KEY are the same column. .APPEND and .ADD
    // are one operation, while .REPLACE and .REPLACE_ALL are two.
    struct {
        const char *pszLine;
        int iErrors;
    } aCases[] = {
        {"!,ItemID,I:object_desc,I:object_desc", 1},
        {"!,ItemID,I:object_desc,I:object_desc.UPPER", 1},
        {"!,ItemID,F:text_value,F:text_value,F:text_value", 2},
        {"!,Item:item_id.KEY,Item:item_id.KEY", 1},
        {"!,Object,*:pages,Object,*:pages", 1},
        {"!,ItemID,I:object_name.LANG=de,I:object_name.LANG=de", 1},
        {"!,ItemID,I:rows.TABLE_COL=a,I:rows.TABLE_COL=a", 1},
        {"!,ItemID,I:object_name.LANG=de,I:object_name.LANG=fr", 0},
        {"!,ItemID,I:rows.TABLE_COL=a,I:rows.TABLE_COL=b", 0},
        {"!,ItemID,I:object_desc,R:object_desc,I:object_desc_2", 0},
        {"!,ItemID,I:object_desc,I:Ignore,I:Ignore", 0},
        /* what chooses the object */
        {"!,ParentID,I:object_desc.KEY.PARENT,ChildID,I:object_desc.KEY.CHILD", 0},
        {"!,ParentID,I:object_desc.PARENT,I:object_desc", 0},
        {"!,ParentID,I:object_desc.KEY.CHILD,ChildID,I:object_desc.CHILD.KEY", 1},
        {"!,ParentID,ChildID,BL:bl_sequence_no.BOM_OCC_KEY,BL:bl_sequence_no.BOM_OCC_NEW", 0},
        {"!,ParentID,ChildID,BL:bl_sequence_no.BOM_OCC_KEY,BL:bl_sequence_no.BOM_OCC_KEY.UPPER", 1},
        /* (.ON_CLASS looks its class up on the site: the end-to-end pairs show it) */
        /* what chooses the value: language, table, participants */
        {"!,ItemID,I:object_desc,I:object_desc.LANG=de", 0},
        {"!,ItemID,F:line_items.TABLE_NAME=A,F:line_items.TABLE_NAME=B", 0},
        {"!,ItemID,F:line_items.TABLE_NAME=A,F:line_items.TABLE_NAME=A.UPPER", 1},
        {"!,ItemID,R:Approver.PARTICIPANT.USER,R:Approver", 0},
        {"!,ItemID,R:Approver.PARTICIPANT.USER,R:Approver.PARTICIPANT.GROUP", 1},
        /* what chooses the operation: a search, add, remove, replace */
        {"!,ItemID,I:project_list.APPEND,I:project_list.REMOVE", 0},
        {"!,ItemID,I:project_list.REPLACE,I:project_list.ADD,I:project_list.REPLACE_ALL", 0},
        {"!,ItemID,I:project_list.APPEND,I:project_list.ADD", 1},
        {"!,Item:item_id.KEY,Item:item_id", 0},
        {"!,ItemID,I:ref.KEY=A,I:ref.KEY=B", 0},
        /* what only changes how the value is read, when or by which route it is written */
        {"!,ItemID,I:object_desc.LOWER,I:object_desc.FILE.ARRAY", 1},
        {"!,ItemID,I:last_mod_date.DATE,I:last_mod_date", 1},
        {"!,ItemID,I:owning_user.USER,I:owning_user.GROUP_MEMBER", 1},
        {"!,ItemID,I:owning_group.GROUP,I:owning_group.RESOURCE_POOL", 1},
        {"!,ItemID,I:ref.TAG,I:ref.BY_VAL,I:ref.FIND=Thing", 2},
        {"!,ItemID,I:ref.QRY=A,I:ref.BRACKET_VALUE", 1},
        {"!,ItemID,I:object_desc.MAND,I:object_desc.PROPAGATE", 1},
        {"!,ItemID,I:object_desc.RUX,I:object_desc.PROP", 1},
        {"!,ItemID,I:ref.CLASS=A,I:ref.BO_CI=B,I:ref.BO_CREATE", 2},
    };
    for (const auto &c : aCases) {
        // Needed for each row: with a field model in place, a header line returns 0 without being
        // read, and the rows that expect errors would fail.
        NUV_UPL_FLD_reset_field_model();
        EXPECT_EQ(header(c.pszLine), c.iErrors) << c.pszLine;
    }
}

TEST_F(HeaderTest, ProjectListPropertyIsNoticed)
{
    ASSERT_EQ(header("!,ItemID,I:project_ids"), 0);
    EXPECT_EQ(giProjectListFieldFound, 1);
}

TEST_F(HeaderTest, ColonPropsWithRuxMarksNamedColumns)
{
    // The option text and the split list with its count are set by hand, standing for what reading
    // the configuration would leave.
    set_option(&gpszColonPropsAttrs, "object_desc");
    char *apszNames[] = {const_cast<char *>("object_desc")};
    gppszColonPropsAttrs = apszNames;
    giColonPropsAttrCount = 1;
    ASSERT_EQ(header("!,ItemID,I:object_desc,R:object_desc,I:object_name"), 0);
    EXPECT_EQ(gapfpFieldProps[2]->iRuxField, 1);
    EXPECT_EQ(gapfpFieldProps[3]->iRuxField, 1);
    EXPECT_EQ(gapfpFieldProps[4]->iRuxField, 0);
    // The list points at a local array, so it must be cleared before the test returns.
    giColonPropsAttrCount = 0;
    gppszColonPropsAttrs = NULL;
}

TEST_F(HeaderTest, KeyFieldsSetPositionsCountsAndSystemColumns)
{
    // The header line only raises these values, so they start from a known state; otherwise an
    // earlier bypass request could satisfy the checks below.
    giUpdateItems = 0;
    gszBypassReasons[0] = '\0';
    giBypassRequired = 0;
    ASSERT_EQ(header("!,ItemID,Name,Desc,RevName,Uom,Owner,Status,EffStartDate,NewName"), 0);
    EXPECT_EQ(item_pos.Name, 9); /* NewName takes the Name role at its own position */
    // RevName in column 4 gives the revision its name, while the one Desc column, 3, serves the
    // revision as well.
    EXPECT_EQ(rev_pos.Name, 4);
    EXPECT_EQ(rev_pos.Desc, 3);
    EXPECT_EQ(giItemUpdateFields, 1);
    EXPECT_EQ(giRevUpdateFields, 1);
    EXPECT_EQ(gsdSysData.OwnerFld, 6);
    // The Status column is recorded in two places, and both must hold the same number.
    EXPECT_EQ(gsdSysData.StatusFld, 7);
    EXPECT_EQ(fld_pos.RelStatus, 7);
    EXPECT_EQ(giAllowRepeatedItemAndRevLines, 1);
    // The Owner column asks for bypass and adds its reason to the text. Uom adds none here, where
    // giUpdateItems is 0.
    EXPECT_EQ(giBypassRequired, 1);
    EXPECT_NE(strstr(gszBypassReasons, "Set Owner."), nullptr);
    EXPECT_EQ(strstr(gszBypassReasons, "Update Uom."), nullptr);
}

TEST_F(HeaderTest, NameAndDescCountThreeSystemSettings)
{
    ASSERT_EQ(header("!,ItemID,Name,Desc"), 0);
    EXPECT_EQ(gsdSysData.iFieldCount, 3);
}

/* A second header after the field model is reset finds the same columns: the reset leaves no
 * list of the first behind. */
TEST_F(HeaderTest, BomUpdateIdColumnsMatchWholeNamesOnly)
{
    // The header holds the two names in the other order, and the result follows the header: Qty in
    // column 4, then SeqNo in column 5. "Se" is part of SeqNo and NewQty contains Qty, so a
    // substring search would find too many.
    set_option(&gpszBomUpdateIDFields, "SeqNo,Qty");
    for (int iRun = 1; iRun <= 2; iRun++) {
        NUV_UPL_FLD_reset_field_model();
        /* Se is no key name either: one unknown identifier. */
        ASSERT_EQ(header("!,ItemID,ChildID,Se,Qty,SeqNo,NewQty"), 1) << "run " << iRun;
        // Entries left over from the first run would raise this count in the second.
        ASSERT_EQ(giBomUpdateFieldCount, 2) << "run " << iRun;
        EXPECT_EQ(giBomUpdateFieldPos[0], 4) << "run " << iRun;
        EXPECT_EQ(giBomUpdateFieldPos[1], 5) << "run " << iRun;
        EXPECT_STREQ(gpszBomUpdateFields[0], "Qty") << "run " << iRun;
        EXPECT_STREQ(gpszBomUpdateFields[1], "SeqNo") << "run " << iRun;
    }
}

TEST_F(HeaderTest, SecondHeaderLineChangesNothing)
{
    ASSERT_EQ(header("!,ItemID,Name"), 0);
    // Moves the reader past the first line of the file before the second header arrives.
    giFileLineCount = 7;
    // The line has another separator and unknown names, yet it gives no error, because it is not
    // parsed at all.
    EXPECT_EQ(header("!;Bogus;Other;Third"), 0);
    EXPECT_EQ(giMaxFields, 2);
    EXPECT_STREQ(gszFieldSeparator, ",");
    EXPECT_STREQ(gaszFieldNames[2], "Name");
}

TEST_F(HeaderTest, TooManyColumnsAreCutWithAnError)
{
    std::string sLine = "!,ItemID";
    // Builds 205 columns: ItemID and 204 different colon fields, so that no repeat adds an error
    // of its own.
    for (int i = 2; i <= 205; i++) sLine += ",I:p" + std::to_string(i);
    EXPECT_EQ(header(sLine.c_str()), 1);
    // Column numbers start at 1, so the last usable one is a place below the array size. The colon
    // list is one shorter again, because column 1 is ItemID. The cut is reported once, not for
    // each lost column.
    EXPECT_EQ(giMaxFields, NUV_UPL_MAX_FIELDS - 1);
    EXPECT_EQ(gplColonFieldsList.count, NUV_UPL_MAX_FIELDS - 2);
}

TEST_F(HeaderTest, OverlongHeadingsAndColonPartsAreRefused)
{
    // Columns 2 to 4 each break one limit: the whole heading, the type code of 40 characters and
    // the property name of 45. That makes the three errors.
    std::string sLong(250, 'x');
    std::string sCode(40, 'C');
    std::string sProp(45, 'p');
    std::string sLine = "!,ItemID,I:" + sLong + "," + sCode + ":prop,I:" + sProp + ",I:" + std::string(39, 'q');
    EXPECT_EQ(header(sLine.c_str()), 3);
    EXPECT_EQ(giMaxFields, 5);
    EXPECT_EQ(gfdFieldData[2].iIgnoreField, 1);
    // The text is cut to the buffer size less one, which leaves room for the terminating null.
    EXPECT_EQ(strlen(gfdFieldData[2].szFullFieldText), (size_t)NUV_UPL_FIELD_TEXT_SIZE - 1);
    // A refused code or name leaves the column in the count but gives it no colon record, so users
    // of patColonField must check for null.
    EXPECT_EQ(gfdFieldData[3].patColonField, nullptr);
    EXPECT_EQ(gfdFieldData[4].patColonField, nullptr);
    ASSERT_NE(gfdFieldData[5].patColonField, nullptr); /* 39 characters still fit */
    EXPECT_EQ(strlen(gfdFieldData[5].patColonField->name), 39u);
}

TEST_F(HeaderTest, HeaderWithoutSeparatorIsAnError)
{
    // The separator is read from the character after "!"; with none there, no column can be split
    // off.
    EXPECT_EQ(header("!"), 1);
    EXPECT_EQ(giMaxFields, 0);
}
