/* FLOW_: workflow processes, their tasks and attachments, participants and resource pools.
 *
 * A process is a Job made from a WorkflowTemplate: its root task holds the attachments (each with
 * its type, 1 target or 3 reference) and one subtask per task name of the template. A process
 * starts when it is created: the root task and the first subtask are "started" with their start
 * date, the other subtasks "pending". A template that names a release status gives the job a new
 * status of that name. Nothing here completes a task. */
#include <string.h>

#include <string>
#include <vector>

#include <hdk/flow.h>

#include "qv_internal.h"
#include "qv_items.h"

namespace
{

// These two values are what ends up in a root task's "attachment_types". Target is also the
// default wherever the caller passes no type array.
const int FLOW_target = 1;
const int FLOW_reference = 3;

// Gives 0 when the call may go on, otherwise the pushed error, so callers can return the result
// directly. The session is asked about only once the store is known to be open.
int need_session(const char *call)
{
    if (!st_is_open() || !st_session_active()) return qv_push_error(HDK_not_logged_in, "%s: not logged in", call);
    return 0;
}

// Checks the whole list before the caller changes anything and stops at the first bad entry, so a
// list with one wrong tag has no effect at all.
int check_attachments(int count, const tag_t *attachments, const int *types, const char *call)
{
    // A count of 0 with a null array is a valid empty list; a count of 2 with a null array is
    // refused, since the loop below would read through it.
    if (count < 0 || (count > 0 && attachments == nullptr))
        return qv_push_error(HDK_bad_argument, "%s: bad attachment list", call);
    for (int i = 0; i < count; i++) {
        if (int rc = it_check(attachments[i], nullptr, call)) return rc;
        // A null type array is allowed and skipped here. With types {1, 2} the second entry is
        // refused, and the message names the 2.
        if (types != nullptr && types[i] != FLOW_target && types[i] != FLOW_reference)
            return qv_push_error(HDK_bad_argument, "%s: attachment type %d is neither 1 nor 3", call, types[i]);
    }
    return 0;
}

/* A new task, in the session only until the process is stored. */
int new_task(const std::string &name, const char *state, bool started, std::vector<tag_t> &made, tag_t *task)
{
    int rc = st_create(it_cls("Task"), task);
    if (rc != 0) return rc;
    // Recorded as soon as it exists, before any field is set: if a later step fails,
    // FLOW_create_process finds the task in this list and unloads it.
    made.push_back(*task);
    rc = it_set_str(*task, "name", name.c_str());
    if (rc == 0) rc = it_set_str(*task, "state", state);
    if (rc == 0 && started) {
        // The date is stored as one packed number in a value marked non-null. Pending tasks skip
        // this block, so they have no start date set here.
        st_value v;
        v.null = false;
        v.n.push_back(st_date_pack(st_now()));
        rc = it_set_value(*task, "start_date", v);
    }
    return rc;
}

// Builds the objects in the session without storing them. Each step runs only while rc is 0, so
// the first failure falls through to the end and is returned. The caller must have checked the
// arguments, and must store or unload what is in made, even after an error.
int build_process(const char *name, const char *description, tag_t process_template, int count,
                  const tag_t *attachments, const int *types, std::vector<tag_t> &made, tag_t *job)
{
    std::string template_name, status_name;
    std::vector<std::string> task_names;
    it_get_str(process_template, "name", template_name);
    it_get_str(process_template, "status_name", status_name);
    it_get_strs(process_template, "task_names", task_names);

    tag_t root = NULLTAG;
    // The root task takes the template's name; the process name goes on the Job only.
    int rc = new_task(template_name, "started", true, made, &root);
    std::vector<tag_t> attached;
    std::vector<int64_t> attached_types;
    // Two parallel lists are filled, entry i of one belonging to entry i of the other. Two
    // attachments without a type array give the types {1, 1}.
    for (int i = 0; rc == 0 && i < count; i++) {
        attached.push_back(attachments[i]);
        attached_types.push_back(types != nullptr ? types[i] : FLOW_target);
    }
    if (rc == 0) rc = it_set_tags(root, "attachments", attached);
    if (rc == 0) rc = it_set_ints(root, "attachment_types", attached_types);
    std::vector<tag_t> subtasks;
    // For the task names A, B, C, A is started with a date while B and C are pending. A template
    // without task names gives a root task with an empty subtask list.
    for (size_t i = 0; rc == 0 && i < task_names.size(); i++) {
        tag_t sub = NULLTAG;
        rc = new_task(task_names[i], i == 0 ? "started" : "pending", i == 0, made, &sub);
        // After a failed new_task this may add a null or half-made tag, but rc then ends the loop
        // and keeps the list from being written to the root.
        subtasks.push_back(sub);
    }
    if (rc == 0) rc = it_set_tags(root, "subtasks", subtasks);

    if (rc == 0) rc = st_create(it_cls("Job"), job);
    if (rc == 0) {
        made.push_back(*job);
        rc = it_set_str(*job, "object_name", name);
    }
    if (rc == 0) rc = it_set_str(*job, "object_type", "Job");
    if (rc == 0) rc = it_set_str(*job, "object_desc", description);
    if (rc == 0) rc = it_set_tag(*job, "root_task", root);
    if (rc == 0) rc = it_set_tag(*job, "template", process_template);
    // An empty status name means the template grants no status, and the job's status list is left
    // unset.
    if (rc == 0 && !status_name.empty()) {
        tag_t status = NULLTAG;
        rc = st_create(it_cls("ReleaseStatus"), &status);
        if (rc == 0) {
            // The status joins the list too, so it is stored or unloaded together with the job
            // that refers to it.
            made.push_back(status);
            rc = it_set_str(status, "name", status_name.c_str());
        }
        if (rc == 0) rc = it_set_tags(*job, "release_status_list", std::vector<tag_t>{status});
    }
    return rc;
}

/* The first object of class cls whose name is name (NULLTAG when none), for a logged-in session. */
int find_named(const char *cls, const char *name, const char *call, tag_t *found_tag)
{
    if (int rc = need_session(call)) return rc;
    if (name == nullptr) return qv_push_error(HDK_bad_argument, "%s: no name", call);
    std::vector<tag_t> found;
    int rc = it_find_str(cls, "name", name, found);
    // Finding nothing is not an error: rc is 0 and found_tag is left as it was, so callers must
    // set it to NULLTAG beforehand, as both callers here do.
    if (rc == 0 && !found.empty()) *found_tag = found[0];
    return rc;
}

/* Stores a new object made alone (rc: how making it went) and hands it out unlocked; on any
 * failure it is unloaded and out stays NULLTAG. */
int store_alone(tag_t obj, int rc, tag_t *out)
{
    // The caller passes in the result of its own steps, so an object that was only half filled is
    // never stored and goes straight to the clean-up.
    if (rc == 0) rc = it_store_new(std::vector<tag_t>{obj});
    if (rc != 0) {
        // The tag is still null when the creation itself gave no object, and then there is nothing
        // to unload.
        if (obj != NULLTAG) st_unload(obj);
        return rc;
    }
    st_unlock(obj);
    *out = obj;
    return 0;
}

} // namespace

int FLOW_find_process_template(const char *name, tag_t *process_template)
{
    *process_template = NULLTAG;
    QV_INJECT("FLOW_find_process_template");
    return find_named("WorkflowTemplate", name, "FLOW_find_process_template", process_template);
}

// Works in three stages: check every argument, build the objects in the session with
// build_process, then store them in one go. The output tag is set only after the store has
// succeeded, so a failing call leaves it NULLTAG.
int FLOW_create_process(const char *name, const char *description, tag_t process_template, int count,
                        const tag_t *attachments, const int *types, tag_t *process)
{
    *process = NULLTAG;
    QV_INJECT("FLOW_create_process");
    if (int rc = need_session("FLOW_create_process")) return rc;
    if (name == nullptr || name[0] == '\0')
        return qv_push_error(HDK_bad_argument, "FLOW_create_process: a process needs a name");
    // The limit is inclusive and strlen counts bytes: 128 pass, 129 are refused.
    if (strlen(name) > 128)
        return qv_push_error(HDK_text_too_long, "FLOW_create_process: process name longer than 128 characters");
    // A null description is replaced first because strlen and std::string-based code below need a
    // real text.
    if (description == nullptr) description = "";
    if (strlen(description) > 240)
        return qv_push_error(HDK_text_too_long, "FLOW_create_process: description longer than 240 characters");
    if (int rc = it_check(process_template, "WorkflowTemplate", "FLOW_create_process")) return rc;
    if (int rc = check_attachments(count, attachments, types, "FLOW_create_process")) return rc;

    /* Everything is made in the session and stored by one save: all of it or nothing. */
    std::vector<tag_t> made;
    tag_t job = NULLTAG;
    int rc = build_process(name, description, process_template, count, attachments, types, made, &job);
    // A non-zero answer here skips the store and takes the same clean-up path as a real store
    // failure, with all objects already built.
    if (rc == 0) rc = qv_inject("FLOW_create_process:store");
    if (rc == 0) rc = it_store_new(made);
    if (rc != 0) {
        // The list covers whatever was built before the failure, from the root task alone up to
        // the full set with job and status.
        for (tag_t t : made) st_unload(t);
        return rc;
    }
    // The tasks and the status are unlocked; the job is the one new object this call does not
    // unlock.
    for (tag_t t : made)
        if (t != job) st_unlock(t);
    *process = job;
    return 0;
}

int FLOW_ask_root_task(tag_t process, tag_t *root_task)
{
    *root_task = NULLTAG;
    QV_INJECT("FLOW_ask_root_task");
    return it_ask_tag(process, "Job", "root_task", "FLOW_ask_root_task", root_task);
}

int FLOW_ask_name2(tag_t process_or_task, char **name)
{
    *name = nullptr;
    QV_INJECT("FLOW_ask_name2");
    int rc = it_check(process_or_task, nullptr, "FLOW_ask_name2");
    std::string text;
    if (rc == 0) {
        // The name sits in a different attribute for each class: "name" on a Task, "object_name"
        // on a Job. An object of another class is an error.
        if (it_is(process_or_task, "Task"))
            rc = it_get_str(process_or_task, "name", text);
        else if (it_is(process_or_task, "Job"))
            rc = it_get_str(process_or_task, "object_name", text);
        else
            rc = qv_push_error(HDK_invalid_tag, "FLOW_ask_name2: neither a process nor a task");
    }
    // The local string dies on return, so the caller gets a separate copy. On failure the pointer
    // stays null.
    if (rc == 0) *name = it_heap_str(text);
    return rc;
}

int FLOW_add_attachments(tag_t task, int count, const tag_t *attachments, const int *types)
{
    QV_INJECT("FLOW_add_attachments");
    int rc = it_check(task, "Task", "FLOW_add_attachments");
    if (rc == 0) rc = check_attachments(count, attachments, types, "FLOW_add_attachments");
    if (rc != 0) return rc;
    bool took = false;
    // Reading the lists comes after this call and writing them before it_link_end, so the whole
    // change lies between the two. The value of took has to be carried to the end call.
    rc = it_link_begin(task, &took);
    if (rc != 0) return rc;
    std::vector<tag_t> attached;
    std::vector<int64_t> attached_types;
    it_get_tags(task, "attachments", attached);
    it_get_ints(task, "attachment_types", attached_types);
    // Brings the types to the length of the attachment list, so that the entries appended below
    // line up. Three attachments with the types {3, 1} become {3, 1, 1}; surplus types would be
    // cut off.
    attached_types.resize(attached.size(), FLOW_target);
    int already = 0;
    for (int i = 0; i < count; i++) {
        bool there = false;
        // The search includes entries added earlier in this same loop, so an object given twice in
        // one call is added once and counted once as already attached. A repeated object keeps its
        // first type, even if the new one differs.
        for (tag_t t : attached) there = there || t == attachments[i];
        if (there) {
            already++;
            continue;
        }
        attached.push_back(attachments[i]);
        attached_types.push_back(types != nullptr ? types[i] : FLOW_target);
    }
    rc = it_set_tags(task, "attachments", attached, true);
    if (rc == 0) rc = it_set_ints(task, "attachment_types", attached_types, true);
    // Runs after a failed write as well, since it has to close what it_link_begin opened; it
    // receives rc and its own result replaces it.
    rc = it_link_end(task, took, rc);
    // This code does not mean that nothing happened. With X attached, adding {X, Y} stores Y and
    // still returns FLOW_already_attached with a count of 1.
    if (rc == 0 && already > 0)
        return qv_push_error(FLOW_already_attached, "FLOW_add_attachments: %d object(s) already attached", already);
    return rc;
}

int FLOW_assign_responsible_party(tag_t task, tag_t party)
{
    QV_INJECT("FLOW_assign_responsible_party");
    int rc = it_check(task, "Task", "FLOW_assign_responsible_party");
    if (rc == 0) rc = it_check(party, nullptr, "FLOW_assign_responsible_party");
    if (rc != 0) return rc;
    // The tag is already known to be valid here, so this test only narrows the class. The constant
    // differs from that of a bad tag's check: it is a bad argument.
    if (!it_is(party, "User") && !it_is(party, "Group"))
        return qv_push_error(HDK_bad_argument, "FLOW_assign_responsible_party: neither a user nor a group");
    bool took = false;
    rc = it_link_begin(task, &took);
    if (rc == 0) rc = it_set_tag(task, "responsible_party", party, true);
    return it_link_end(task, took, rc);
}

int FLOW_get_participanttype(const char *type_name, tag_t *participant_type)
{
    *participant_type = NULLTAG;
    QV_INJECT("FLOW_get_participanttype");
    return find_named("ParticipantType", type_name, "FLOW_get_participanttype", participant_type);
}

int FLOW_create_participant(tag_t assignee, tag_t participant_type, tag_t *participant)
{
    *participant = NULLTAG;
    QV_INJECT("FLOW_create_participant");
    int rc = it_check(assignee, nullptr, "FLOW_create_participant");
    if (rc == 0) rc = it_check(participant_type, "ParticipantType", "FLOW_create_participant");
    if (rc != 0) return rc;
    // A Group is not accepted as assignee; a group takes part through a ResourcePool, which
    // FLOW_get_resource_pool supplies.
    if (!it_is(assignee, "User") && !it_is(assignee, "GroupMember") && !it_is(assignee, "ResourcePool"))
        return qv_push_error(HDK_bad_argument, "FLOW_create_participant: the assignee is no user, member or pool");
    tag_t p = NULLTAG;
    rc = st_create(it_cls("Participant"), &p);
    if (rc == 0) rc = it_set_tag(p, "assignee", assignee);
    if (rc == 0) rc = it_set_tag(p, "participant_type", participant_type);
    return store_alone(p, rc, participant);
}

// Finds or creates: a pool is identified by group, role and the subgroup flag together, and a new
// one is stored only when no existing pool has all three. NULLTAG for group or role is valid and
// is part of that key.
int FLOW_get_resource_pool(tag_t group, tag_t role, logical allow_subgroups, tag_t *pool)
{
    *pool = NULLTAG;
    QV_INJECT("FLOW_get_resource_pool");
    if (int rc = need_session("FLOW_get_resource_pool")) return rc;
    if (group != NULLTAG)
        if (int rc = it_check(group, "Group", "FLOW_get_resource_pool")) return rc;
    if (role != NULLTAG)
        if (int rc = it_check(role, "Role", "FLOW_get_resource_pool")) return rc;
    // Reduced to a plain bool so that the comparison with the stored flag below works for any
    // non-zero logical.
    const bool subgroups = allow_subgroups ? true : false;
    std::vector<tag_t> pools;
    int rc = st_find_class(it_cls("ResourcePool"), pools);
    for (size_t i = 0; rc == 0 && i < pools.size(); i++) {
        // Reset for each pool, so that values read from the previous one cannot carry over into
        // the comparison.
        tag_t g = NULLTAG, r = NULLTAG;
        bool s = false;
        it_get_tag(pools[i], "group", &g);
        it_get_tag(pools[i], "role", &r);
        it_get_log(pools[i], "all_subgroups", &s);
        // The match is exact: a pool for group G without subgroups does not serve a request for G
        // with subgroups, which gets a pool of its own.
        if (g == group && r == role && s == subgroups) {
            *pool = pools[i];
            return 0;
        }
    }
    // A failed search must not go on to the creation, because a matching pool might exist and
    // would then be duplicated.
    if (rc != 0) return rc;
    tag_t p = NULLTAG;
    rc = st_create(it_cls("ResourcePool"), &p);
    // A null group or role is left unset on the new pool, not written as a tag.
    if (rc == 0 && group != NULLTAG) rc = it_set_tag(p, "group", group);
    if (rc == 0 && role != NULLTAG) rc = it_set_tag(p, "role", role);
    if (rc == 0) rc = it_set_log(p, "all_subgroups", subgroups);
    return store_alone(p, rc, pool);
}
