#pragma once
// The image layout frame of the open source, in the source's current unit.

#include "twain/session.h"

namespace twain {

// Leaves the four values as they were when the source does not answer with success.
void GetAcquireFrame(TIETwainSession& session, double& left, double& top, double& right,
                     double& bottom);
// Sends the frame without asking first; the source's answer is not looked at.
void SetAcquireFrame(TIETwainSession& session, double left, double top, double right,
                     double bottom);

}  // namespace twain
