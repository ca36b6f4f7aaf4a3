/* The whole toolkit interface. */
#ifndef HDK_HDK_H
#define HDK_HDK_H

#include <hdk/base.h>
#include <hdk/heap.h>
#include <hdk/fault.h>
#include <hdk/runtime.h>
#include <hdk/hdk_session.h>
#include <hdk/conf.h>
#include <hdk/qv.h>
#include <hdk/cal.h>
#include <hdk/rux.h>
#include <hdk/ent.h>
#include <hdk/facet.h>
#include <hdk/pick.h>
#include <hdk/qvtype.h>
#include <hdk/dsk.h>
#include <hdk/part.h>
#include <hdk/idgen.h>
#include <hdk/hook.h>
#include <hdk/lnk.h>
#include <hdk/dir.h>
#include <hdk/sheet.h>
#include <hdk/pkg.h>
#include <hdk/blob.h>
#include <hdk/stg.h>
#include <hdk/org.h>
#include <hdk/prv.h>
#include <hdk/clr.h>
#include <hdk/meas.h>
#include <hdk/pgm.h>
#include <hdk/rls.h>
#include <hdk/chk.h>
#include <hdk/flow.h>
#include <hdk/assy.h>
#include <hdk/tree.h>
#include <hdk/scope.h>
#include <hdk/optrule.h>
#include <hdk/pln.h>
#include <hdk/prc.h>
#include <hdk/sharectx.h>
#include <hdk/akax.h>
#include <hdk/taxo.h>
#include <hdk/xchg.h>
#include <hdk/qv_string.h>

#endif
