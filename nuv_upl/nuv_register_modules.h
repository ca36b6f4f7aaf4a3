// The upload modes and the registry of the ten upload modules: module records, mode words, help
// groups with their usage printers, and the walks that fan the run's steps out to the modules.
#ifndef NUV_REGISTER_MODULES_H
#define NUV_REGISTER_MODULES_H

// One upload module: its name and ten operations in slot order.
typedef struct NUV_UPL_module_s {
    const char *pszName;
    void (*check_args)(void);
    void (*read_prefs)(void);
    void (*record_settings)(void);
    void (*check_fields)(void);
    int (*read_cfg)(const char *option, const char *value, const char *tag);
    void (*process_fld)(const char *field, int position, int *used);
    void (*create)(void);
    void (*print_summary)(void);
    void (*set_defaults)(void);
    void (*init)(void);
} NUV_UPL_module_t;

// One mode word and the module it selects.
typedef struct NUV_UPL_mode_s {
    const char *pszMode;
    const char *pszModuleName;
} NUV_UPL_mode_t;

// One help group and its usage printer.
typedef struct NUV_UPL_usage_s {
    const char *pszGroup;
    void (*usage)(void);
} NUV_UPL_usage_t;

// Mode numbers of geMode.
#define NUV_MODE_ITEMS               0
#define NUV_MODE_BOM                 1
#define NUV_MODE_BOM_ADD             2
#define NUV_MODE_FORMS_CREATE_UPDATE 7
#define NUV_MODE_MODULE              9
#define NUV_MODE_PROJECTS            10
#define NUV_MODE_VEXORIN             11
#define NUV_MODE_IDENTIFIERS         12
#define NUV_MODE_MFG                 13
#define NUV_MODE_WORKFLOW            14

extern int geMode;
extern int giBomMode;

extern const NUV_UPL_usage_t *gaUsageFunctions;
extern int giNumUsageFunctions;
extern const NUV_UPL_module_t *gaModuleFunctions;
extern int giNumModuleFunctions;
extern const NUV_UPL_mode_t *gaModuleModes;
extern int giNumModuleModes;
extern const char *gpszCurrentModuleName;
extern NUV_UPL_module_t gCurrentModule;
extern int giSetModuleDefaultsErrors;

// Modes.
void NUV_UPL_set_mode(void);
// Switches item and revision creation off again when the run's item mode word is an update-only
// word (UPDATE, UPDATE_FULL): option lines read after the mode cannot switch it back on.
void NUV_UPL_apply_item_mode_limits(void);
// The password of a BOM mode, from its optional preference; no step of a run asks for it.
void validate_mode(void);
// Accepts every password: this version checks none.
void check_mode_password(const char *pszPassword);

// Registry.
void NUV_UPL_register_functions(void);
void NUV_UPL_modules_init(void);
int NUV_UPL_find_mode(const char *mode);
void NUV_UPL_get_functions(const char *mode);
/* The failure counter of the mode's main object (NULL for a mode that names none): where a failed
   line that counted no failure of its own counts one. */
int *NUV_UPL_mode_main_failures(void);
/* Where a line that failed before any step of its mode counts its one failure: the main object's
   failures, or in a mode without one those of what its lines build first (a BOM's bad parents, an
   MFG process, a relation's paste, a classification object, a RUX object, a workflow line's item). */
int *NUV_UPL_mode_line_failures(void);
void NUV_UPL_module_usage(const char *pattern);
void NUV_UPL_modules_check_args(void);
void NUV_UPL_modules_read_prefs(void);
int NUV_UPL_modules_record_settings(void);
void NUV_UPL_modules_check_fields(void);
void NUV_UPL_modules_read_cfg(const char *option, const char *value, const char *tag, int *used);
void NUV_UPL_modules_process_fld(const char *field, int position, int *used);
int NUV_UPL_modules_set_defaults(void);
void NUV_UPL_usage_option_line(const char *keyword, const char *values, const char *line1, const char *line2,
                               const char *line3);
void NUV_UPL_usage_text_line(const char *name, const char *text, const char *line2, const char *line3);

// The usage printers of the twelve help groups.
void usage_form(void);
void usage_folders(void);
void usage_files(void);
void usage_vexorin(void);
void usage_projects(void);
void usage_identifiers(void);
void usage_mfg(void);
void usage_workflow(void);
void usage_rux(void);

// Module operations, named after their slot and module.
#define NUV_UPL_DECLARE_MODULE(check, prefs, record, fields, cfg, fld, create, summary, defaults, init)                \
    void check(void);                                                                                                  \
    void prefs(void);                                                                                                  \
    void record(void);                                                                                                 \
    void fields(void);                                                                                                 \
    int cfg(const char *option, const char *value, const char *tag);                                                   \
    void fld(const char *field, int position, int *used);                                                              \
    void create(void);                                                                                                 \
    void summary(void);                                                                                                \
    void defaults(void);                                                                                               \
    void init(void);

NUV_UPL_DECLARE_MODULE(check_args_form, form_read_preferences, record_settings_form, check_fields_form, read_cfg_form,
                       process_fld_form, create_form, print_summary_form, set_defaults_form, init_form)
NUV_UPL_DECLARE_MODULE(check_args_folders, folders_read_preferences, record_settings_folders, check_fields_folders,
                       read_cfg_folders, process_fld_folders, create_folders, print_summary_folders,
                       set_defaults_folders, init_folders)
NUV_UPL_DECLARE_MODULE(check_args_files, files_read_preferences, record_settings_files, check_fields_files,
                       read_cfg_files, process_fld_files, create_files, print_summary_files, set_defaults_files,
                       init_files)
NUV_UPL_DECLARE_MODULE(check_args_rel, rel_read_preferences, record_settings_rel, check_fields_rel, read_cfg_rel,
                       process_fld_rel, create_rel, print_summary_rel, set_defaults_rel, init_relations)
NUV_UPL_DECLARE_MODULE(check_args_projects, projects_read_preferences, record_settings_projects, check_fields_projects,
                       read_cfg_projects, process_fld_projects, create_projects, print_summary_projects,
                       set_defaults_projects, init_projects)
NUV_UPL_DECLARE_MODULE(check_args_vexorin, vexorin_read_preferences, record_settings_vexorin, check_fields_vexorin,
                       read_cfg_vexorin, process_fld_vexorin, create_vexorin, print_summary_vexorin,
                       set_defaults_vexorin, init_vexorin)
NUV_UPL_DECLARE_MODULE(check_args_identifiers, identifiers_read_preferences, record_settings_identifiers,
                       check_fields_identifiers, read_cfg_identifiers, process_fld_identifiers, create_identifiers,
                       print_summary_identifiers, set_defaults_identifiers, init_identifiers)
NUV_UPL_DECLARE_MODULE(check_args_mfg, mfg_read_preferences, record_settings_mfg, check_fields_mfg, read_cfg_mfg,
                       process_fld_mfg, create_mfg, print_summary_mfg, set_defaults_mfg, init_mfg)
NUV_UPL_DECLARE_MODULE(check_args_workflow, workflow_read_preferences, record_settings_workflow, check_fields_workflow,
                       read_cfg_workflow, process_fld_workflow, create_workflow, print_summary_workflow,
                       set_defaults_workflow, init_workflow)
NUV_UPL_DECLARE_MODULE(check_args_rux, rux_read_preferences, record_settings_rux, check_fields_rux, read_cfg_rux,
                       process_fld_rux, create_rux, print_summary_rux, set_defaults_rux, init_rux)

#undef NUV_UPL_DECLARE_MODULE

#endif
