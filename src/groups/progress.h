// The progress of a read: the percentage of the file its readers have passed, sent to the host
// as it rises. It lives in the read's GroupReader, so reads on different threads never meet.
#ifndef DOZEVUV_GROUPS_PROGRESS_H
#define DOZEVUV_GROUPS_PROGRESS_H

#include "groups/group_reader.h"

namespace dozevuv {

// Sends the percentage of the mark position when it rises above what was sent before.
void ReportProgress(GroupReader& reader);

}  // namespace dozevuv

#endif
