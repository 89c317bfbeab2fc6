/*
 * Reads and writes the open source's image layout frame with DG_IMAGE / DAT_IMAGELAYOUT,
 * converting each edge between TW_FIX32 and double.
 */
#include "twain/acquire_frame.h"

#include "twain/fix32.h"
#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace twain {

void GetAcquireFrame(TIETwainSession& session, double& left, double& top, double& right,
                     double& bottom) {
    TW_IMAGELAYOUT layout{};
    if (!IETW_DS(session, DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout)) {
        return;
    }
    left = Fix32ToDouble(layout.Frame.Left);
    top = Fix32ToDouble(layout.Frame.Top);
    right = Fix32ToDouble(layout.Frame.Right);
    bottom = Fix32ToDouble(layout.Frame.Bottom);
}

void SetAcquireFrame(TIETwainSession& session, double left, double top, double right,
                     double bottom) {
    // Only the frame is filled; every other layout field goes out as zero because the record is
    // value-initialized.
    TW_IMAGELAYOUT layout{};
    layout.Frame.Left = DoubleToFix32(left);
    layout.Frame.Top = DoubleToFix32(top);
    layout.Frame.Right = DoubleToFix32(right);
    layout.Frame.Bottom = DoubleToFix32(bottom);
    IETW_DS(session, DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout);
}

}  // namespace twain
