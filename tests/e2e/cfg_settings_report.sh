#!/usr/bin/env bash
# A batch stop file, a configuration file with nested includes, option lines of the data file and
# the command line configure a run; the settings report in the log shows the values in force,
# compared as text. The mode word UPDATE comes from the batch stop file, before any other source,
# and creates nothing; "update revs = on" is no on value (values are case-sensitive), so the
# revision updates stay as the mode set them.
source "$(dirname "$0")/e2e_common.bash"
make_site

mkdir conf
cat > conf/main.cfg <<'CFG'
# main configuration
ITEM TYPE = Document
INCLUDE = common.cfg
UPDATE ITEMS = ON
SET OWNER BY PARENT = YES
LOG FILE FORMATS = CSV
CFG
printf 'DEFAULT REV = 01\r\nUPDATE CICO = CHECK IN\r\nINCLUDE = more.cfg\r\n' > conf/common.cfg
printf 'MULTI VALUE SEPARATOR STRING = ;\nNO SUCH OPTION = 1\n' > conf/more.cfg

printf 'MODE = update\n' > NDU_BATCH_STOP.TXT

cat > data.txt <<'DATA'
# option lines before the header
DEFAULT LANGUAGE = en
update revs = on
!~ItemID~Name
DATA

run_upload -i=data.txt -cfg=conf/main.cfg -t=Part
expect_rc 0
expect_in out.txt "[BST] MODE                                =  [update]"
expect_in out.txt "[CFG] INCLUDE                             =  [common.cfg]"
expect_in out.txt "[CFG] Unknown config option [NO SUCH OPTION]"
expect_in out.txt "[DAT] UPDATE REVS                         =  [on]"
expect_in out.txt "[CLA] Item Type                           =  [Part]"
expect_in out.txt "[DEF] Output file - CSV                   =  [data_out.csv]"
[ -e data_out.csv ] || fail "CSV copy not opened"

settings_report data.log > report.txt
cat > expected.txt <<'EXPECTED'
Configuration settings:

  << GENERAL Settings >>

     Program Mode   (-m=)                =  [ITEMS]
     Config File    (-cfg=)              =  [conf/main.cfg]
     Input File     (-i=)                =  [data.txt]
     Output File    (-o=)                =  [data.log]
     Repeat File    (-r=)                =  [data.rep]
     Report File    (-report_file=)    
     Auto Login     (-noautologin)     
     Verbose Output (-v)                 =  [OFF]
     New args in 14.0.0... (Batch control)
     Batch Size     (-batch_size=)       =  [0]
     Batch Start Ln (-start_line=)       =  [0]
     Batch ID No    (-batch_no=)         =  [0]
     LOG FILE FORMATS (CSV[,DELIM])      =  [CSV]
     SET BYPASS (ON|OFF)               
     ITEM TYPE                           =  [Part]
     DEFAULT REV                         =  [01]
     FOLDER NAME                       
     GLOBAL FOLDER SEARCH                =  [OFF]
     DEFAULT OWNER                     
     DEFAULT GROUP                     
     SET OWNER BY PARENT                 =  [ON]
     DATE FORMAT                         =  [%d-%b-%Y %H:%M]
     NEWLINE TOK                         =  [%#10;]
     WILDCARD CHAR MULTI               
     WILDCARD CHAR SINGLE              
     UPDATE MODIFY DATES                 =  [OFF]
     DEFAULT OWNING SITE               
     UPDATE REMOTE OBJECTS               =  [OFF]
     TRUNCATE NAMES                      =  [OFF]
     CREATE CICO                         =  [OFF]
     UPDATE CICO (CHECK IN|CHECK OUT|CANCEL CHECK OUT|OFF)  =  [CHECK IN]
     CICO OBJECTS FILTER               
     CHECK OUT REASON                    =  [Checked-Out by NUV_DATA_UPLOAD]
     MULTI VALUE SEPARATOR STRING        =  [;]
     VALUE FILES ROOT DIR              
     New in 8.0.1...                   
     CHECK PROP LENGTHS                  =  [ON]
     New in 8.1.0... (VALIDATION)      
     DATA VALIDATION                     =  [OFF]
     DATA VALIDATION IMPORT              =  [ON]
     DATA VALIDATION IMPORT FOLDER     
     DATA VALIDATION LINE COUNT          =  [1]
     Field validation report file      
     New in 8.2.0...                   
     GROUP MEMBER MAIN SEPARATOR         =  [/]
     GROUP MEMBER MULTI VALUE SEPARATOR  =  [,]
     New in 8.2.0...                   
     BYPASS LOGOUT                       =  [OFF]
     New in 9.2.0...                   
     SET COLON PROPS WITH RUX          
     New in 10.0.1...                  
     QV DATE FORMAT                      =  [%d-%b-%Y %H:%M]
     New in 10.5.0...                  
     DEFAULT LANGUAGE                    =  [en]
     DEFAULT LANGUAGE STATUS             =  [APPROVED]
     New in 10.11.0...                 
     FIND FIELD DATA SEPARATOR           =  [,]
     New in 11.2.0...                  
     RESOURCE POOL MAIN SEPARATOR        =  [/]
     RESOURCE POOL MULTI VALUE SEPARATOR  =  [,]
     RESOURCE POOL ALLOW SUB GROUPS      =  [ON]
     New in 12.0.0...                  
     PROJECT UPDATE VOMP DATE            =  [ON]
     PROJECT ASSIGN INACTIVE PROJECTS    =  [OFF]
     New in 12.2.0...                  
     PROJECT LIST POR CLEANUP            =  [ON]
     PROJECT LIST UPDATE OPTION          =  [APPEND]
                                            [= APPEND (default) | REPLACE | REMOVE]
     New in 12.5.0...                  
     PROJECT LIST POR CREATION CLASSES 
     PROJECT LIST POR CREATION PROPAGATION PARENT CLASSES
     New in 14.0.0...                  
     BATCH SIZE                          =  [0]
     BATCH START LINE                    =  [0]
     DEFAULT VALUES HEADER LINE        
     DEFAULT VALUES DATA LINE          
     New in 14.2.0...                  
     TABLE ATTR VALUE SEP                =  [,]
     New in 14.3.0...                  
     REGISTER APPLICATIONS             
     New in 14.4.0...                  
     SET EMPTY FIELDS TO NULL            =  [OFF]

  << ITEM Settings >>

     CREATE ITEMS                        =  [OFF]
     CREATE REVS                         =  [OFF]
     UPDATE ITEMS                        =  [ON]
     UPDATE REVS                         =  [ON]
     UPDATE LATEST REV                   =  [OFF]
                                            [= ON | OFF | ONLY]
     ITEM REV RULE                     
     AUTO GENERATE ITEM ID               =  [OFF]
     AUTO GENERATE BASIC ITEM ID         =  [OFF]
     USE ITEMS WITH DIFF CASE            =  [ON]
     UPDATE ITEM ATTACHMENTS             =  [ON]
     UPDATE REV ATTACHMENTS              =  [ON]
     UPDATE ITEM ATTACHMENT RELATIONS  
     UPDATE REV ATTACHMENT RELATIONS   
     CREATE STATUS                       =  [ON]
     UPDATE STATUS                       =  [LAST]
     RELEASE STATUS                    
     UPDATE STATUS NAME                
     USE PARENT STATUS                   =  [OFF]
     RELEASE OBJECTS FILTER            
     RELEASE ITEM                        =  [OFF]
     BASED ON STATUS                   
     RELEASE BASED ON ITEM               =  [OFF]
     UPDATE REVS ATTACHS STATUS          =  [ON]
     RELEASE RELATIONS                   =  [ORDA_specification]
     RELEASE DATASET RELATIONS           =  [ON]
     RELEASE NAMED REFERENCES            =  [ON]
     ITEM RELEASE RELATIONS            
     REV RELEASE RELATIONS             
     DATASET RELEASE RELATIONS         
     PURGE DATASET VERSIONS ON RELEASE   =  [OFF]
     UNRELEASE ITEMS                     =  [OFF]
     UNRELEASE REVS                      =  [ON]
     UNRELEASE DATASET REFERENCES        =  [ON]
     UNRELEASE NAMED REFERENCES          =  [ON]
     UNRELEASE KEEP LAST                 =  [OFF]
     New in 8.2.0...                   
     EFFECTIVITY UPDATE OPTION           =  [REPLACE]
                                            [= REPLACE | ADD | UPDATE LAST | UPDATE END ITEM]
     New in 9.1.0...                   
     ALLOW REPEAT ITEM AND REV LINES     =  [OFF]
     New in 10.0.0...                  
     SEARCH FOR ITEMS BY               
     MATCH ITEM BY NAME AND ID           =  [OFF]
     New in 10.10.0...                 
     CREATE REV SEQS                     =  [OFF]
     UPDATE REV SEQS                     =  [OFF]
     SET PREV REV SEQ IMMUNE             =  [OFF]
     New in 14.1.0...                  
     ALLOW ITEMID MFK FORMAT             =  [ON]

  << BUSINESS OBJECT (BO) Create Settings >>

     New in 13.2.0...                  
     BO CREATE SAVE WITH EXTENSIONS      =  [ON]
EXPECTED
diff -u expected.txt report.txt || fail "settings report differs"
[ ! -e NDU_BATCH_STOP.TXT ] || fail "batch stop file not removed"
echo PASS
