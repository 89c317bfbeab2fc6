#pragma once
// The capability record of the parameters object: the last snapshot of the selected source's
// capabilities, and the values a write-back sends to it.

#include <cstdint>

#include "twain/value_list.h"

namespace twain {

struct ImageFrame {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

struct CapabilityRecord {
    explicit CapabilityRecord(bool multiImageOwner)
        : FeederEnabled(multiImageOwner),
          DuplexEnabled(multiImageOwner),
          AutoFeed(multiImageOwner) {}

    TIEDoubleList XResolution;
    TIEDoubleList YResolution;
    TIEDoubleList XScaling;
    TIEDoubleList YScaling;
    TIEIntegerList PixelType;
    TIEIntegerList BitDepth;
    double Gamma = 2.2;
    double PhysicalHeight = 0.0;
    double PhysicalWidth = 0.0;
    bool FeederEnabled;
    TIEIntegerList Orientation;
    bool ProgressIndicators = true;
    ImageFrame AcquireFrame;
    bool BufferedTransfer = true;
    bool FileTransfer = false;
    bool DuplexEnabled;
    bool AcquireFrameEnabled = false;
    bool FeederLoaded = false;
    bool DuplexSupported = false;
    bool PaperDetectable = false;
    TIEDoubleList Contrast;
    TIEDoubleList Brightness;
    TIEDoubleList Threshold;
    TIEDoubleList Rotation;
    bool UndefinedImageSize = false;
    TIEIntegerList StandardSize;
    bool AutoFeed;
    bool AutoDeskew = false;
    bool AutoBorderDetection = false;
    bool AutoBright = false;
    bool AutoRotate = false;
    std::int32_t AutoDiscardBlankPages = -2;  // -2: not set
    std::uint8_t Filter = 0;                  // the filter number plus one; 0: not set
    double Highlight = -1.0;                  // -1.0: not set
    double Shadow = -1.0;                     // -1.0: not set
    std::int32_t TransferCount = -2;          // -2: not set
    bool AutomaticScan = false;
    bool DeviceOnline = false;
};

}  // namespace twain
