/* Process lines. */
#ifndef HDK_PRC_H
#define HDK_PRC_H

#include <hdk/base.h>

/* Links a process line to an appearance node, as link says. */
int PRC_line_link_to_appearance(tag_t bop_line, tag_t appearance_node, logical link);

#endif
