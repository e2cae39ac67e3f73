/*
 * Moves the mouse's settings between the JSON profile in m_profile and plain records, keeping a
 * copy of the latest values in members. The setters update the kept copy and the JSON tree
 * together, and nothing here writes a file. The getters read the tree again at each call and
 * return copies, so a caller's changes reach the profile through a setter. They differ when data
 * is missing: the DPI stages keep their former values, while the system words and the correction
 * presets start again from zero or empty.
 */
#include "MouseProfiledata.h"

#include "JsonAccess.h"
#include "StringHelpers.h"

CMouseProfiledata::CMouseProfiledata() = default;

std::vector<DPIStage> CMouseProfiledata::GetDPIStages()
{
    if (!m_profile.isNull()) {
        const Json::Value& dpi = JsonTouch(m_profile, "DPIStages");
        if (!dpi.isNull()) {
            // This "StageActive" sits beside the list and is the active stage of the whole mouse;
            // the field of the same name in each element below belongs to that one stage.
            m_stageActive = (int)JsonInt(JsonChild(dpi, "StageActive"));
            const Json::Value& list = JsonChild(dpi, "StageDPIs");
            const Json::ArrayIndex n = list.isArray() ? list.size() : 0;
            for (Json::ArrayIndex i = 0; i < n; ++i) {
                const Json::Value& e = list[i];
                DPIStage s{};
                s.StageActive = (uint8_t)JsonInt(JsonChild(e, "StageActive"));
                s.StageXY = (uint8_t)JsonInt(JsonChild(e, "StageXY"));
                s.StageDPIX = (uint16_t)JsonInt(JsonChild(e, "StageDPIX"));
                s.StageDPIY = (uint16_t)JsonInt(JsonChild(e, "StageDPIY"));
                s.StageColorR = (uint8_t)JsonInt(JsonChild(e, "StageColorR"));
                s.StageColorG = (uint8_t)JsonInt(JsonChild(e, "StageColorG"));
                s.StageColorB = (uint8_t)JsonInt(JsonChild(e, "StageColorB"));
                // Merges by position: with six kept stages and a list of four, entries 0 to 3 are
                // replaced and 4 and 5 stay; a longer list appends.
                if (i < m_dpiStages.size())
                    m_dpiStages[i] = s;
                else
                    m_dpiStages.push_back(s);
            }
        }
    }
    return m_dpiStages;
}

void CMouseProfiledata::SetDPIStages(const std::vector<DPIStage>& stages)
{
    m_dpiStages = stages;
    Json::Value& list = JsonSlot(JsonSlot(m_profile, "DPIStages"), "StageDPIs");
    for (size_t i = 0; i < stages.size(); ++i) {
        Json::Value& e = JsonSlot(list, (Json::ArrayIndex)i);
        const DPIStage& s = stages[i];
        JsonSlot(e, "StageActive") = s.StageActive;
        JsonSlot(e, "StageColorB") = s.StageColorB;
        JsonSlot(e, "StageColorG") = s.StageColorG;
        JsonSlot(e, "StageColorR") = s.StageColorR;
        JsonSlot(e, "StageXY") = s.StageXY;
        JsonSlot(e, "StageDPIX") = s.StageDPIX;
        JsonSlot(e, "StageDPIY") = s.StageDPIY;
    }
}

// Holds 0 until GetDPIStages has found a "DPIStages" object or SetStageActive has run.
int CMouseProfiledata::GetStageActive() const { return m_stageActive; }

void CMouseProfiledata::SetStageActive(int stage)
{
    m_stageActive = stage;
    JsonSlot(JsonSlot(m_profile, "DPIStages"), "StageActive") = stage;
}

void CMouseProfiledata::SetSystemStages(uint32_t a, uint32_t b, uint32_t c)
{
    m_systemStages = {a, b, c};
    Json::Value& s = JsonSlot(m_profile, "SystemStages");
    // Each word carries two 16-bit settings, low half first: a = 0x000A01F4 stores DoubleClickTime
    // 500 and MouseSpeed 10.
    JsonSlot(s, "DoubleClickTime") = a & 0xFFFF;
    JsonSlot(s, "MouseSpeed") = a >> 16;
    JsonSlot(s, "PointerPrecision") = b & 0xFFFF;
    JsonSlot(s, "ScorllPage") = b >> 16;
    JsonSlot(s, "WheelScorlllinse") = c & 0xFFFF;
    // The high half of c goes to "ReportStages", a separate object, and GetSystemStages fetches it
    // from there.
    JsonSlot(JsonSlot(m_profile, "ReportStages"), "StageActive") = c >> 16;
}

std::array<uint32_t, 3> CMouseProfiledata::GetSystemStages()
{
    m_systemStages = {0, 0, 0};
    if (!m_profile.isNull()) {
        const Json::Value& s = JsonTouch(m_profile, "SystemStages");
        if (!s.isNull()) {
            // The cut to 16 bits keeps a negative or oversized value out of the neighbouring half:
            // -1 becomes 0xFFFF. Widening to uint32_t before the shift avoids overflowing a signed
            // int for values from 0x8000 up.
            auto half = [](const Json::Value& v) { return (uint32_t)(uint16_t)JsonInt(v); };
            const Json::Value& report = JsonChild(m_profile, "ReportStages");
            m_systemStages[0] = half(JsonChild(s, "DoubleClickTime")) | half(JsonChild(s, "MouseSpeed")) << 16;
            m_systemStages[1] = half(JsonChild(s, "PointerPrecision")) | half(JsonChild(s, "ScorllPage")) << 16;
            m_systemStages[2] = half(JsonChild(s, "WheelScorlllinse")) | half(JsonChild(report, "StageActive")) << 16;
        }
    }
    return m_systemStages;
}

std::vector<CorrectInfo> CMouseProfiledata::GetCorrectInfo()
{
    // Cleared first, so repeated calls do not pile up presets and a missing or non-array list
    // gives an empty result.
    m_correctInfo.clear();
    const Json::Value& list = JsonChild(m_profile, "CorrectInfo");
    const Json::ArrayIndex n = list.isArray() ? list.size() : 0;
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value& e = list[i];
        CorrectInfo c;
        c.CorrectPixThresh = (uint8_t)JsonInt(JsonChild(e, "CorrectPixThresh"));
        c.CorrectMinSq = (uint8_t)JsonInt(JsonChild(e, "CorrectMinSq"));
        c.CorrectSelect = (uint8_t)JsonInt(JsonChild(e, "CorrectSelect"));
        c.CorrectName = Utf8ToDuiString(JsonText(JsonChild(e, "CorrectName")));
        m_correctInfo.push_back(c);
    }
    return m_correctInfo;
}
