#pragma once

// The zone registry of one graph instance. Controls are reachable by full path (every blank
// replaced by "_") and then by label; the value is written unchanged, and a name that matches
// nothing changes nothing and prints nothing. Faust's own MapUI also answers generated short
// names and replaces more characters than the blank, so lookups go through maps of our own.

#include "graph/dspFaust.h"

#include <faust/gui/MapUI.h>

#include <string>
#include <unordered_map>

class ControlMap : public MapUI
{
public:
    void addButton(const char* label, FAUSTFLOAT* zone) override { add(label, zone); }
    void addCheckButton(const char* label, FAUSTFLOAT* zone) override { add(label, zone); }
    void addVerticalSlider(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT,
                           FAUSTFLOAT) override
    {
        add(label, zone);
    }
    void addHorizontalSlider(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT,
                             FAUSTFLOAT) override
    {
        add(label, zone);
    }
    void addNumEntry(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT, FAUSTFLOAT, FAUSTFLOAT,
                     FAUSTFLOAT) override
    {
        add(label, zone);
    }
    void addHorizontalBargraph(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT, FAUSTFLOAT) override
    {
        add(label, zone);
    }
    void addVerticalBargraph(const char* label, FAUSTFLOAT* zone, FAUSTFLOAT, FAUSTFLOAT) override
    {
        add(label, zone);
    }

    // Path first, then label. Hides MapUI::setParamValue on purpose.
    void setParamValue(const std::string& name, FAUSTFLOAT value) noexcept
    {
        if (FAUSTFLOAT* zone = findZone(name))
            *zone = value;
    }

    FAUSTFLOAT* findZone(const std::string& name) const noexcept
    {
        if (auto it = paths.find(name); it != paths.end())
            return it->second;
        if (auto it = labels.find(name); it != labels.end())
            return it->second;
        return nullptr;
    }

    static std::string pathWithBlanksReplaced(std::string path)
    {
        for (auto& ch : path)
            if (ch == ' ')
                ch = '_';
        return path;
    }

private:
    void add(const char* label, FAUSTFLOAT* zone)
    {
        MapUI::addCheckButton(label, zone); // keeps MapUI's own maps filled as well
        std::string path = "/";
        for (const auto& box : fControlsLevel)
            path += box + "/";
        path += label;
        paths[pathWithBlanksReplaced(path)] = zone;
        labels[label] = zone; // a later control with the same label wins
    }

    std::unordered_map<std::string, FAUSTFLOAT*> paths;
    std::unordered_map<std::string, FAUSTFLOAT*> labels;
};
