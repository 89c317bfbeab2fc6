/*
 * Names the numbers the client passes through the manager's one entry and finds in its records.
 * Widths follow what carries them: groups and the DF_ flags are 32-bit like the dg argument and
 * SupportedGroups. Argument types, messages, codes, container and item kinds and capabilities are
 * 16-bit like dat, msg, ConType and Cap. The TWQC_ flags are 32-bit to match the one-value they
 * arrive in.
 */
#pragma once
// Numbers of the TWAIN standard, one copy for both sides of the wire: the client, the data
// source manager and the sources.

#include <cstdint>

namespace twain {

// Data groups.
inline constexpr std::uint32_t DG_CONTROL = 0x0001;
// Each call names a group, an argument type and a message. DG_CONTROL covers opening and closing
// the manager and sources, and DG_IMAGE covers the image records such as DAT_IMAGELAYOUT.
inline constexpr std::uint32_t DG_IMAGE = 0x0002;

// Data argument types.
inline constexpr std::uint16_t DAT_NULL = 0x0000;
inline constexpr std::uint16_t DAT_CAPABILITY = 0x0001;
inline constexpr std::uint16_t DAT_EVENT = 0x0002;
inline constexpr std::uint16_t DAT_IDENTITY = 0x0003;
inline constexpr std::uint16_t DAT_PARENT = 0x0004;
inline constexpr std::uint16_t DAT_STATUS = 0x0008;
inline constexpr std::uint16_t DAT_USERINTERFACE = 0x0009;
inline constexpr std::uint16_t DAT_CALLBACK = 0x0010;
inline constexpr std::uint16_t DAT_ENTRYPOINT = 0x0403;
inline constexpr std::uint16_t DAT_PENDINGXFERS = 0x0005;
inline constexpr std::uint16_t DAT_XFERGROUP = 0x0011;
inline constexpr std::uint16_t DAT_IMAGEINFO = 0x0101;
inline constexpr std::uint16_t DAT_IMAGELAYOUT = 0x0102;
inline constexpr std::uint16_t DAT_IMAGEMEMXFER = 0x0103;
inline constexpr std::uint16_t DAT_IMAGENATIVEXFER = 0x0104;
inline constexpr std::uint16_t DAT_IMAGEFILEXFER = 0x0105;

// Messages.
inline constexpr std::uint16_t MSG_GET = 0x0001;
inline constexpr std::uint16_t MSG_GETCURRENT = 0x0002;
inline constexpr std::uint16_t MSG_GETDEFAULT = 0x0003;
// MSG_GETFIRST and then MSG_GETNEXT walk the manager's identities until the answer is
// TWRC_ENDOFLIST.
inline constexpr std::uint16_t MSG_GETFIRST = 0x0004;
inline constexpr std::uint16_t MSG_GETNEXT = 0x0005;
inline constexpr std::uint16_t MSG_SET = 0x0006;
inline constexpr std::uint16_t MSG_RESET = 0x0007;
inline constexpr std::uint16_t MSG_QUERYSUPPORT = 0x0008;
// Messages are grouped by high byte: 0x03xx the manager, 0x04xx a source's opening, closing and
// choice, 0x05xx enabling, 0x06xx events and 0x07xx transfers.
inline constexpr std::uint16_t MSG_OPENDSM = 0x0301;
inline constexpr std::uint16_t MSG_CLOSEDSM = 0x0302;
inline constexpr std::uint16_t MSG_OPENDS = 0x0401;
inline constexpr std::uint16_t MSG_CLOSEDS = 0x0402;
inline constexpr std::uint16_t MSG_USERSELECT = 0x0403;
inline constexpr std::uint16_t MSG_ENDXFER = 0x0701;
inline constexpr std::uint16_t MSG_DISABLEDS = 0x0501;
inline constexpr std::uint16_t MSG_ENABLEDS = 0x0502;
inline constexpr std::uint16_t MSG_ENABLEDSUIONLY = 0x0503;
inline constexpr std::uint16_t MSG_PROCESSEVENT = 0x0601;

// Return codes.
inline constexpr std::uint16_t TWRC_SUCCESS = 0;
inline constexpr std::uint16_t TWRC_FAILURE = 1;
// The call was taken, but the source changed part of what was asked.
inline constexpr std::uint16_t TWRC_CHECKSTATUS = 2;
inline constexpr std::uint16_t TWRC_CANCEL = 3;
// The answer to MSG_PROCESSEVENT when the message was not the source's, so the application
// dispatches it itself.
inline constexpr std::uint16_t TWRC_NOTDSEVENT = 5;
inline constexpr std::uint16_t TWRC_ENDOFLIST = 7;

// Condition codes, which DAT_STATUS reports for the latest failed call.
inline constexpr std::uint16_t TWCC_SUCCESS = 0;
// A failure with no more specific cause.
inline constexpr std::uint16_t TWCC_BUMMER = 1;
inline constexpr std::uint16_t TWCC_LOWMEMORY = 2;
inline constexpr std::uint16_t TWCC_NODS = 3;
inline constexpr std::uint16_t TWCC_MAXCONNECTIONS = 4;
inline constexpr std::uint16_t TWCC_OPERATIONERROR = 5;
inline constexpr std::uint16_t TWCC_BADCAP = 6;
inline constexpr std::uint16_t TWCC_BADPROTOCOL = 9;
inline constexpr std::uint16_t TWCC_BADVALUE = 10;
inline constexpr std::uint16_t TWCC_SEQERROR = 11;
inline constexpr std::uint16_t TWCC_BADDEST = 12;
// Tells a capability the source lacks apart from a value it refused (TWCC_BADVALUE) or an
// operation it cannot do on it (TWCC_CAPBADOPERATION).
inline constexpr std::uint16_t TWCC_CAPUNSUPPORTED = 13;
inline constexpr std::uint16_t TWCC_CAPBADOPERATION = 14;
inline constexpr std::uint16_t TWCC_CAPSEQERROR = 15;
inline constexpr std::uint16_t TWCC_DENIED = 16;
inline constexpr std::uint16_t TWCC_PAPERJAM = 20;
inline constexpr std::uint16_t TWCC_CHECKDEVICEONLINE = 23;

// What MSG_QUERYSUPPORT answers a capability supports, as flags of a TWTY_INT32 one-value.
inline constexpr std::uint32_t TWQC_GET = 0x0001;
// The flags are OR-ed, so a capability that can be got and set answers 0x0003.
inline constexpr std::uint32_t TWQC_SET = 0x0002;
inline constexpr std::uint32_t TWQC_GETDEFAULT = 0x0004;
inline constexpr std::uint32_t TWQC_GETCURRENT = 0x0008;
inline constexpr std::uint32_t TWQC_RESET = 0x0010;

// Supported groups: the flags of TWAIN 2 that an identity carries beside its data groups.
inline constexpr std::uint32_t DF_DSM2 = 0x10000000;
// These take the high bits so they share one SupportedGroups word with the data groups: a TWAIN 2
// application with both groups gives 0x20000003.
inline constexpr std::uint32_t DF_APP2 = 0x20000000;
inline constexpr std::uint32_t DF_DS2 = 0x40000000;

// Container kinds.
inline constexpr std::uint16_t TWON_ARRAY = 3;
// One-values and ranges have a fixed size, while arrays and enumerations grow with their item
// count.
inline constexpr std::uint16_t TWON_ENUMERATION = 4;
inline constexpr std::uint16_t TWON_ONEVALUE = 5;
inline constexpr std::uint16_t TWON_RANGE = 6;
// A ConType a client may send when asking, which lets the source choose the container.
inline constexpr std::uint16_t TWON_DONTCARE16 = 0xFFFF;

// Item types.
inline constexpr std::uint16_t TWTY_INT8 = 0;
inline constexpr std::uint16_t TWTY_INT16 = 1;
inline constexpr std::uint16_t TWTY_INT32 = 2;
inline constexpr std::uint16_t TWTY_UINT8 = 3;
inline constexpr std::uint16_t TWTY_UINT16 = 4;
inline constexpr std::uint16_t TWTY_UINT32 = 5;
inline constexpr std::uint16_t TWTY_BOOL = 6;
// A TWTY_FIX32 item is a 4-byte TW_FIX32, the same slot size as TWTY_INT32 and TWTY_UINT32.
inline constexpr std::uint16_t TWTY_FIX32 = 7;

// Capabilities.
inline constexpr std::uint16_t CAP_XFERCOUNT = 0x0001;
// ICAP_ names lie in 0x01xx and 0x11xx; the 0x10xx ones and CAP_XFERCOUNT are general
// capabilities.
inline constexpr std::uint16_t ICAP_COMPRESSION = 0x0100;
inline constexpr std::uint16_t ICAP_PIXELTYPE = 0x0101;
inline constexpr std::uint16_t ICAP_UNITS = 0x0102;
inline constexpr std::uint16_t ICAP_XFERMECH = 0x0103;
inline constexpr std::uint16_t CAP_FEEDERENABLED = 0x1002;
inline constexpr std::uint16_t CAP_FEEDERLOADED = 0x1003;
inline constexpr std::uint16_t CAP_AUTOFEED = 0x1007;
inline constexpr std::uint16_t CAP_INDICATORS = 0x100B;
inline constexpr std::uint16_t CAP_PAPERDETECTABLE = 0x100D;
// Its value lists the capabilities the source supports.
inline constexpr std::uint16_t CAP_SUPPORTEDCAPS = 0x1005;
inline constexpr std::uint16_t CAP_DEVICEONLINE = 0x100F;
inline constexpr std::uint16_t CAP_AUTOSCAN = 0x1010;
inline constexpr std::uint16_t CAP_DUPLEX = 0x1012;
inline constexpr std::uint16_t CAP_DUPLEXENABLED = 0x1013;
inline constexpr std::uint16_t ICAP_AUTOBRIGHT = 0x1100;
inline constexpr std::uint16_t ICAP_BRIGHTNESS = 0x1101;
inline constexpr std::uint16_t ICAP_CONTRAST = 0x1103;
inline constexpr std::uint16_t ICAP_FILTER = 0x1106;
inline constexpr std::uint16_t ICAP_GAMMA = 0x1108;
inline constexpr std::uint16_t ICAP_HIGHLIGHT = 0x110A;
inline constexpr std::uint16_t ICAP_ORIENTATION = 0x1110;
inline constexpr std::uint16_t ICAP_PHYSICALWIDTH = 0x1111;
inline constexpr std::uint16_t ICAP_PHYSICALHEIGHT = 0x1112;
inline constexpr std::uint16_t ICAP_SHADOW = 0x1113;
inline constexpr std::uint16_t ICAP_XRESOLUTION = 0x1118;
inline constexpr std::uint16_t ICAP_YRESOLUTION = 0x1119;
inline constexpr std::uint16_t ICAP_PIXELFLAVOR = 0x111F;
inline constexpr std::uint16_t ICAP_PLANARCHUNKY = 0x1120;
inline constexpr std::uint16_t ICAP_ROTATION = 0x1121;
inline constexpr std::uint16_t ICAP_SUPPORTEDSIZES = 0x1122;
inline constexpr std::uint16_t ICAP_THRESHOLD = 0x1123;
inline constexpr std::uint16_t ICAP_XSCALING = 0x1124;
inline constexpr std::uint16_t ICAP_YSCALING = 0x1125;
inline constexpr std::uint16_t ICAP_BITORDER = 0x1105;
inline constexpr std::uint16_t ICAP_BITDEPTH = 0x112B;
inline constexpr std::uint16_t ICAP_UNDEFINEDIMAGESIZE = 0x112D;
inline constexpr std::uint16_t ICAP_AUTODISCARDBLANKPAGES = 0x1134;
inline constexpr std::uint16_t ICAP_AUTOMATICBORDERDETECTION = 0x1150;
inline constexpr std::uint16_t ICAP_AUTOMATICDESKEW = 0x1151;
inline constexpr std::uint16_t ICAP_AUTOMATICROTATE = 0x1152;

// Capability values the client sets on its own.
inline constexpr std::uint16_t TWUN_INCHES = 0;
inline constexpr std::uint16_t TWPT_RGB = 2;
// Chocolate means the value 0 is black, and vanilla means 0 is white.
inline constexpr std::uint16_t TWPF_CHOCOLATE = 0;
inline constexpr std::uint16_t TWPF_VANILLA = 1;
inline constexpr std::uint16_t TWCP_NONE = 0;
inline constexpr std::uint16_t TWPC_CHUNKY = 0;
// These are ICAP_XFERMECH values: native hands over one whole image, and memory sends it in
// buffers.
inline constexpr std::uint16_t TWSX_NATIVE = 0;
inline constexpr std::uint16_t TWSX_MEMORY = 2;
// The first pixel of each byte is its high bit.
inline constexpr std::uint16_t TWBO_MSBFIRST = 1;
inline constexpr std::uint16_t TWDX_NONE = 0;

// Identity values.
inline constexpr std::uint16_t TWLG_USERLOCALE = 0xFFFF;
// TWLG_USERLOCALE and TWCY_USA fill the 16-bit Language and Country of TW_VERSION.
inline constexpr std::uint16_t TWCY_USA = 1;

}  // namespace twain
