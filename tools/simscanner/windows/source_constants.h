#pragma once
// The numbers and records of the source side, as the simulator's data source names them: the
// one copy lives in twain/, which both sides of the wire share.

#include "twain/twain_constants.h"
#include "twain/twain_records.h"

namespace simscanner::windows {

using twain::DAT_EVENT;
using twain::DAT_STATUS;
using twain::DAT_USERINTERFACE;
using twain::MSG_DISABLEDS;
using twain::MSG_ENABLEDS;
using twain::MSG_ENABLEDSUIONLY;
using twain::MSG_PROCESSEVENT;
using twain::TW_STATUS;
using twain::TWCC_BADPROTOCOL;
using twain::TWCC_BADVALUE;
using twain::TWCC_BUMMER;
using twain::TWCC_SEQERROR;
using twain::TWCC_SUCCESS;
using twain::TWRC_NOTDSEVENT;

}  // namespace simscanner::windows
