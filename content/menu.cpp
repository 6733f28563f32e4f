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
    {"File1", "ProgrammingBook1", "Programming Book",
     "ProgrammingBook1Click", openDocument(Document::ProgrammingBook)},
    {"File1", "SDKforVisualC1", "API for Visual C++",
     "SDKforVisualC1Click", openDocument(Document::ApiHeader)},
    {"File1", "ApiforDelphi1", "Api for Delphi",
     "ApiforDelphi1Click", openDocument(Document::ApiUnit)},
    {"File1", "APIsforOtherCompilers1", "All Voxtra SDKs",
     "APIsforOtherCompilers1Click", showPage("TabSheet4")},
    {"File1", "Exit1", "Exit", "Exit1Click", exitProgram()},
    {"", "Demos1", "  Demos  "},
    {"Demos1", "DemoswithSource1", "Demos", "DemoswithSource1Click", showPage("TabSheet3")},
    {"Demos1", "DemosintoSDKs1", "Demos into SDKs", "DemosintoSDKs1Click", showPage("TabSheet14")},
    {"Demos1", "DownloadotherDemos1", "Download other Demos",
     "DownloadotherDemos1Click", showPage("TabSheet15")},
    {"", "EngineAPIs1", "Engine APIs"},
    {"EngineAPIs1", "EngineAPI1", "The Engine API", "EngineAPI1Click", showPage("TabSheet27")},
    {"EngineAPIs1", "CameraAPI1", "The Camera API", "CameraAPI1Click", showPage("TabSheet28")},
    {"EngineAPIs1", "ObjectAPI1", "The Object API", "ObjectAPI1Click", showPage("TabSheet29")},
    {"EngineAPIs1", "GroupAPI1", "The Group API", "GroupAPI1Click", showPage("TabSheet30")},
    {"EngineAPIs1", "ThePolygonAPI1", "The Polygon API",
     "ThePolygonAPI1Click", showPage("TabSheet31")},
    {"EngineAPIs1", "ThePointAPI1", "The Point API", "ThePointAPI1Click", showPage("TabSheet32")},
    {"EngineAPIs1", "TheTrackAPI1", "The Track API", "TheTrackAPI1Click", showPage("TabSheet33")},
    {"EngineAPIs1", "TheBitmapAPI1", "The Bitmap API",
     "TheBitmapAPI1Click", showPage("TabSheet34")},
    {"EngineAPIs1", "TheMathAPI1", "The Math API", "TheMathAPI1Click", showPage("TabSheet35")},
    {"EngineAPIs1", "TheUtilitiesAPI1", "The Utilities API",
     "TheUtilitiesAPI1Click", showPage("TabSheet36")},
    {"EngineAPIs1", "TheAnimationAPI1", "The Animation API",
     "TheAnimationAPI1Click", showPage("TabSheet37")},
    {"EngineAPIs1", "The3DCardAPI1", "The 3D Card API",
     "The3DCardAPI1Click", showPage("TabSheet38")},
    {"EngineAPIs1", "TheProfilerAPI1", "The Profiler API",
     "TheProfilerAPI1Click", showPage("TabSheet39")},
    {"EngineAPIs1", "TheBackgroundAPI1", "The Background API",
     "TheBackgroundAPI1Click", showPage("TabSheet40")},
    {"", "Tools1", "  Tools  "},
    {"Tools1", "WorldBuilder1", "World Builder", "WorldBuilder1Click", showPage("TabSheet17")},
    {"Tools1", "TerrainBuilder1", "Terrain Builder",
     "TerrainBuilder1Click", showPage("TabSheet18")},
    {"Tools1", "WorldTextEditor1", "World Text Editor",
     "WorldTextEditor1Click", showPage("TabSheet19")},
    {"Tools1", "WorldViewer1", "World Viewer", "WorldViewer1Click", showPage("TabSheet20")},
    {"", "License1", "  License  "},
    {"License1", "Howtogetalicense1", "How to get a license ?",
     "Howtogetalicense1Click", showPage("TabSheet9")},
    {"License1", "WhatIwillget1", "What I will get if I buy a license?",
     "WhatIwillget1Click", showPage("TabSheet10")},
    {"", "Help1", "  Help  "},
    {"Help1", "Webaddresses1", "Web addresses", "Webaddresses1Click", showPage("TabSheet11")},
    {"Help1", "GettingStarted1", "Getting Started", "GettingStarted1Click", showPage("TabSheet7")},
    {"Help1", "About1", "About", "About1Click", showAbout()},
};
// clang-format on
} // namespace

std::span<const Item> mainMenu()
{
    return items;
}

} // namespace menu
