/*
 * Holds the main menu as one constant table and hands it out as a read-only view. A row with an
 * empty first field is a bar item and carries no command; a drop-down row repeats its bar item's
 * name there, so "Exit1" belongs to "File1". That link is plain text the compiler does not check,
 * so renaming a bar item means changing its rows as well. Row order is menu order, and a new entry
 * therefore goes inside its bar item's block. The table is built at compile time, so it is ready
 * before any start-up code runs.
 */
#include "content/menu.h"

namespace menu {

namespace {
using command::Document;
using command::exitProgram;
using command::openDocument;
using command::showAbout;
using command::showPage;

// clang-format off
constexpr Item items[] = {
    {"", "File1", "  File  "},
    {"File1", "ProgrammingBook1", "Programming Book", openDocument(Document::ProgrammingBook)},
    {"File1", "SDKforVisualC1", "API for Visual C++", openDocument(Document::ApiHeader)},
    {"File1", "ApiforDelphi1", "Api for Delphi", openDocument(Document::ApiUnit)},
    {"File1", "APIsforOtherCompilers1", "All Voxtra SDKs", showPage("TabSheet4")},
    {"File1", "Exit1", "Exit", exitProgram()},
    {"", "Demos1", "  Demos  "},
    {"Demos1", "DemoswithSource1", "Demos", showPage("TabSheet3")},
    {"Demos1", "DemosintoSDKs1", "Demos into SDKs", showPage("TabSheet14")},
    {"Demos1", "DownloadotherDemos1", "Download other Demos", showPage("TabSheet15")},
    {"", "EngineAPIs1", "Engine APIs"},
    {"EngineAPIs1", "EngineAPI1", "The Engine API", showPage("TabSheet27")},
    {"EngineAPIs1", "CameraAPI1", "The Camera API", showPage("TabSheet28")},
    {"EngineAPIs1", "ObjectAPI1", "The Object API", showPage("TabSheet29")},
    {"EngineAPIs1", "GroupAPI1", "The Group API", showPage("TabSheet30")},
    {"EngineAPIs1", "ThePolygonAPI1", "The Polygon API", showPage("TabSheet31")},
    {"EngineAPIs1", "ThePointAPI1", "The Point API", showPage("TabSheet32")},
    {"EngineAPIs1", "TheTrackAPI1", "The Track API", showPage("TabSheet33")},
    {"EngineAPIs1", "TheBitmapAPI1", "The Bitmap API", showPage("TabSheet34")},
    {"EngineAPIs1", "TheMathAPI1", "The Math API", showPage("TabSheet35")},
    {"EngineAPIs1", "TheUtilitiesAPI1", "The Utilities API", showPage("TabSheet36")},
    {"EngineAPIs1", "TheAnimationAPI1", "The Animation API", showPage("TabSheet37")},
    {"EngineAPIs1", "The3DCardAPI1", "The 3D Card API", showPage("TabSheet38")},
    {"EngineAPIs1", "TheProfilerAPI1", "The Profiler API", showPage("TabSheet39")},
    {"EngineAPIs1", "TheBackgroundAPI1", "The Background API", showPage("TabSheet40")},
    {"", "Tools1", "  Tools  "},
    {"Tools1", "WorldBuilder1", "World Builder", showPage("TabSheet17")},
    {"Tools1", "TerrainBuilder1", "Terrain Builder", showPage("TabSheet18")},
    {"Tools1", "WorldTextEditor1", "World Text Editor", showPage("TabSheet19")},
    {"Tools1", "WorldViewer1", "World Viewer", showPage("TabSheet20")},
    {"", "License1", "  License  "},
    {"License1", "Howtogetalicense1", "How to get a license ?", showPage("TabSheet9")},
    {"License1", "WhatIwillget1", "What I will get if I buy a license?", showPage("TabSheet10")},
    {"", "Help1", "  Help  "},
    {"Help1", "Webaddresses1", "Web addresses", showPage("TabSheet11")},
    {"Help1", "GettingStarted1", "Getting Started", showPage("TabSheet7")},
    {"Help1", "About1", "About", showAbout()},
};
// clang-format on
} // namespace

// Bar items and drop-down items come mixed in one sequence; a caller tells them apart by the empty
// bar field.
std::span<const Item> mainMenu()
{
    // The array has static storage, so the view stays valid until the program ends. Its length
    // comes from the array type, so added rows are counted automatically.
    return items;
}

} // namespace menu
