// The keyword table of the option handler (nuv_upl_config_keywords.cpp), which the option
// defaults (nuv_upl_config.cpp) walk to free the texts the keywords hold.
#ifndef NUV_UPL_CONFIG_KEYWORDS_H
#define NUV_UPL_CONFIG_KEYWORDS_H

#include "nuv_upl_config.h"

// One keyword of the handler, in the comparison order; every keyword is distinct.
typedef struct cfg_keyword_s {
    int eSpecial; // cfg_special_e
    const char *pszKeyword;
    int eParse;
    char **ppszText;             // CFG_COPY
    int *piValue;                // CFG_SWITCH2, CFG_SWITCH3, CFG_NUMBER
    const char *pszDefaultField; // extra default value of this field, or NULL
    int iBomOnly;                // 1: the line is dropped outside the BOM modes
} cfg_keyword_t;

extern const cfg_keyword_t gaCfgKeywords[];
extern const int giNumCfgKeywords;

// Frees a string array made by NUV_split_string and leaves it empty.
void cfg_free_list(int *piCount, char ***pppszList);

#endif // NUV_UPL_CONFIG_KEYWORDS_H
