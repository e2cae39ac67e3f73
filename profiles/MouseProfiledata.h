#pragma once
// The mouse's profile data: the base's members plus "DPIStages", "SystemStages",
// "ReportStages" and "CorrectInfo".
#include <array>
#include <cstdint>
#include <vector>
#include "BasicProfiledata.h"

class CMouseProfiledata : public CBasicProfiledata {
public:
    CMouseProfiledata();

    // Reads "DPIStages" and merges it into the kept stages (which never shrink here); also
    // takes the active stage from it. Without "DPIStages" the kept values stay as they are.
    std::vector<DPIStage> GetDPIStages();
    void SetDPIStages(const std::vector<DPIStage>& stages);
    int GetStageActive() const;          // the kept active stage; no reading of the profile
    void SetStageActive(int stage);

    // Three words: (DoubleClickTime | MouseSpeed << 16), (PointerPrecision | ScorllPage << 16),
    // (WheelScorlllinse | report-rate choice << 16).
    void SetSystemStages(uint32_t a, uint32_t b, uint32_t c);
    std::array<uint32_t, 3> GetSystemStages();

    std::vector<CorrectInfo> GetCorrectInfo();

protected:
    std::vector<DPIStage> m_dpiStages;
    int m_stageActive = 0;
    std::array<uint32_t, 3> m_systemStages{};
    std::vector<CorrectInfo> m_correctInfo;
};
