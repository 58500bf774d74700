// The resolution presets: the groups' labels and the sizes read from them.
#include "inspector/ResolutionPresets.h"

#include <cstdio>

namespace Veltra {

// Holds a fixed table of labelled sizes and turns it into a map from preset id to name, width and
// height. The table is the single source: a preset's id is its group's first id plus its position
// in the group, and its size is parsed from the start of its label. Editing a label can therefore
// change a size, and inserting one in the middle of a group shifts the ids of those after it.
const std::vector<ResolutionPresetGroup>& resolutionPresetGroups() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. Each entry gives a group name, an optional second heading that may be null, the first
    // id and the labels. The id ranges must not overlap: the group starting at 101 has 12 labels
    // and ends at 112, well before 200.
    static const std::vector<ResolutionPresetGroup> groups = {
        {"Analog broadcast", nullptr, 1301,
         {"520 x 576   (PAL)", "520 x 432   (ud PALplus)", "440 x 486   (NTSC)", "580 x 480   (NTSC LD)",
          "570 x 576   (PAL/SECAM LD)", "320 x 480   (NTSC Betamax)", "310 x 576   (PAL/SECAM Betamax)",
          "380 x 380   (NTSC Superbeta)", "370 x 576   (PAL/SECAM Superbeta)", "320 x 480   (NTSC VHS)",
          "310 x 576   (PAL/SECAM VHS)", "530 x 480   (NTSC S-VHS)", "520 x 576   (PAL/SECAM S-VHS)"}},
        {"Computer display", "Aspect Ratio 4:3", 101,
         {"320 x 200   (CGA)", "320 x 240   (QVGA)", "640 x 350   (EGA)", "640 x 480   (VGA)",
          "800 x 600   (SVGA)", "1024 x 768  (XGA)", "1280 x 1024 (SXGA)", "1600 x 1200 (UXGA)",
          "1920 x 1440 (UXGA+)", "2048 x 1536 (QXGA)", "3200 x 2400 (QUXGA)", "4096 x 3072 (HXGA)"}},
        {"Computer display", "Aspect Ratio 16:10", 200,
         {"1280 x 800  (WXGA)", "1440 x 900  (WSXGA)", "1680 x 1050 (WSXGA+)", "1920 x 1200 (WUXGA)",
          "2560 x 1600 (WQXGA)", "3840 x 2400 (WQUXGA)"}},
        {"Digital broadcast", nullptr, 1200,
         {"352 x 240   (NTSC Video CD)", "352 x 288   (PAL Video CD)", "480 x 272   (Sony UMD)",
          "352 x 480   (NTSC CVD)", "352 x 576   (PAL CVD)", "480 x 480   (NTSC SVCD)", "480 x 576   (PAL SVCD)",
          "640 x 480   (SDTV 480p)", "704 x 480   (SDTV 480p Wide)", "852 x 480   (EDTV 480p Wide)",
          "720 x 480   (NTSC DVD)", "720 x 576   (PAL DVD)", "1280 x 720  (720p HDTV)", "1920 x 1080 (1080p HDTV)",
          "3840 x 2160 (2160p UHD)", "7680 x 4320 (4320p UHD)"}},
        {"Digital camera", nullptr, 1000,
         {"320 x 240   (4:3 0.08 MP)", "640 x 480   (4:3 0.3  MP)", "832 x 608   (4:3 0.5  MP)",
          "1024 x 768  (4:3 0.8  MP)", "1280 x 960  (4:3 1.3  MP)", "1280 x 1024 (5:4 1.3  MP)",
          "1600 x 1200 (4:3 2    MP)", "2012 x 1324 (3:2 2.74 MP)", "2048 x 1536 (4:3 3    MP)",
          "2272 x 1704 (4:3 4    MP)", "2464 x 1648 (3:2 4.1  MP)", "2640 x 1760 (3:2 4.7  MP)",
          "2560 x 1920 (4:3 5    MP)", "2816 x 2112 (4:3 6    MP)", "3008 x 2000 (3:2 6    MP)",
          "3072 x 2048 (3:2 6.3  MP)", "3072 x 2304 (4:3 7    MP)", "3456 x 2304 (3:2 8    MP)",
          "3264 x 2448 (4:3 8    MP)", "3504 x 2336 (3:2 8.2  MP)", "3520 x 2344 (3:2 8.25 MP)",
          "3648 x 2736 (4:3 10   MP)", "3872 x 2592 (3:2 10   MP)", "3888 x 2592 (3:2 10.1 MP)",
          "4064 x 2704 (3:2 11   MP)", "4000 x 3000 (4:3 12   MP)", "4032 x 3024 (4:3 12.3 MP)"}},
        {"Digital film", nullptr, 1100,
         {"720 x 576   (D1/DV PAL)", "720 x 486   (D1 NTSC)", "720 x 480   (DV NTSC)", "960 x 720   (DVCPRO 720p)",
          "1280 x 1080 (DVCPRO 1080p)", "1920 x 1080 (HDCAM SR)", "1440 x 1080 (HDCAM, HDV, DVCPRO)",
          "2048 x 1556 (Full Aperture 2K)", "1828 x 1332 (Academy 2K)", "2048 x 858  (Digital Cinema 2K)",
          "1998 x 1080 (Digital Cinema 2K)", "4096 x 3112 (Full Aperture 4K)", "3656 x 2664 (Academy 4K)",
          "4096 x 1716 (Digital Cinema 4K)", "3996 x 2160 (Digital Cinema 4K)"}},
        {"Handheld display", nullptr, 300,
         {"160 x 144   (GameBoy)", "160 x 160   (Palm lo)", "176 x 208   (Nokia 60)", "208 x 320   (UIQ)",
          "240 x 160   (GBA)", "256 x 192   (DS)", "480 x 320   (IPhone)", "640 x 240   (HVGA)",
          "640 x 320   (Nokia 90)", "800 x 352   (Nokia E90)", "800 x 480   (Eee PC)", "1024 x 600  (Eee PC 9xx+)"}},
        {"Power of two", nullptr, 400,
         {"256 x 128", "512 x 256", "1024 x 256", "1024 x 512", "2048 x 512", "2048 x 1024", "4096 x 1024",
          "4096 x 2048", "8192 x 4096"}},
        {"Square", nullptr, 600,
         {"100 x 100",   "128 x 128   (po2)", "150 x 150",   "200 x 200",   "256 x 256   (po2)",
          "300 x 300",   "320 x 320",         "360 x 360",   "400 x 400",   "500 x 500",
          "512 x 512   (po2)", "600 x 600",   "640 x 640",   "700 x 700",   "720 x 720",
          "800 x 800",   "900 x 900",         "1000 x 1000", "1024 x 1024 (po2)", "1100 x 1100",
          "1200 x 1200", "1280 x 1280",       "1400 x 1400", "1500 x 1500", "1600 x 1600",
          "1800 x 1800", "2000 x 2000",       "2048 x 2048 (po2)", "2200 x 2200", "2500 x 2500",
          "2800 x 2800", "3000 x 3000",       "3200 x 3200", "3500 x 3500", "3600 x 3600",
          "3800 x 3800", "4000 x 4000",       "4096 x 4096 (po2)", "5000 x 5000", "6000 x 6000",
          "7000 x 7000", "8000 x 8000",       "8192 x 8192 (po2)"}},
        {"Video conferencing", nullptr, 500,
         {"128 x 96    (SQCIF)", "176 x 144   (QCIF)", "352 x 288   (CIF)", "704 x 576   (4CIF)",
          "1408 x 1152 (16CIF)"}},
        {"Virtual reality", nullptr, 1400, {"9216 x 1536  (GearVR cube map)", "18432 x 1536 (GearVR stereo cube map)"}},
    };
    return groups;
}

// Parses all the labels again on each call and returns a map of its own, so a caller that needs it
// often should keep the result. The map is ordered by id, not by the table: the group from 101
// comes before the one from 1301, though the table lists them the other way round.
std::map<int, ResolutionPreset> resolutionPresets() {
    std::map<int, ResolutionPreset> presets;
    // The custom entry has no size of its own. It goes in first, so a table id equal to its key
    // would replace it.
    presets[kCustomResolutionPreset] = {kCustomResolutionPreset, "Custom", 0, 0};
    for (const ResolutionPresetGroup& group : resolutionPresetGroups()) {
        int id = group.firstId;
        for (const char* label : group.labels) {
            // Width and height start at 0 and stay so if the label does not begin with a number.
            ResolutionPreset preset{id, label, 0, 0};
            // A blank in the format matches any run of spaces, and reading stops after the second
            // number, so the text in brackets is ignored. "1024 x 768  (XGA)" gives 1024 and 768.
            std::sscanf(label, "%d x %d", &preset.width, &preset.height);
            // The id moves on for each label, parsed or not. Assigning by key means that a
            // repeated id would keep the later preset.
            presets[id++] = std::move(preset);
        }
    }
    return presets;
}

}  // namespace Veltra
