/*
 * Holds the main menu as one flat table and works out the access keys of a level. Row order
 * carries the structure: an empty first field starts a bar item, and the rows after it name it
 * until the next one. accessKeys picks the keys from a level's plain captions, and markAccessKey
 * then writes a key into its caption.
 */
#include "ui/main/menu.h"

namespace menu {

namespace {
// clang-format off
constexpr Item items[] = {
    {"", "File1", "  File  "},
    {"File1", "ProgrammingBook1", "Programming Book"},
    {"File1", "SDKforVisualC1", "API for Visual C++"},
    {"File1", "ApiforDelphi1", "Api for Delphi"},
    {"File1", "APIsforOtherCompilers1", "All Voxtra SDKs"},
    {"File1", "Exit1", "Exit"},
    {"", "Demos1", "  Demos  "},
    {"Demos1", "DemoswithSource1", "Demos"},
    {"Demos1", "DemosintoSDKs1", "Demos into SDKs"},
    {"Demos1", "DownloadotherDemos1", "Download other Demos"},
    {"", "EngineAPIs1", "Engine APIs"},
    {"EngineAPIs1", "EngineAPI1", "The Engine API"},
    {"EngineAPIs1", "CameraAPI1", "The Camera API"},
    {"EngineAPIs1", "ObjectAPI1", "The Object API"},
    {"EngineAPIs1", "GroupAPI1", "The Group API"},
    {"EngineAPIs1", "ThePolygonAPI1", "The Polygon API"},
    {"EngineAPIs1", "ThePointAPI1", "The Point API"},
    {"EngineAPIs1", "TheTrackAPI1", "The Track API"},
    {"EngineAPIs1", "TheBitmapAPI1", "The Bitmap API"},
    {"EngineAPIs1", "TheMathAPI1", "The Math API"},
    {"EngineAPIs1", "TheUtilitiesAPI1", "The Utilities API"},
    {"EngineAPIs1", "TheAnimationAPI1", "The Animation API"},
    {"EngineAPIs1", "The3DCardAPI1", "The 3D Card API"},
    {"EngineAPIs1", "TheProfilerAPI1", "The Profiler API"},
    {"EngineAPIs1", "TheBackgroundAPI1", "The Background API"},
    {"", "Tools1", "  Tools  "},
    {"Tools1", "WorldBuilder1", "World Builder"},
    {"Tools1", "TerrainBuilder1", "Terrain Builder"},
    {"Tools1", "WorldTextEditor1", "World Text Editor"},
    {"Tools1", "WorldViewer1", "World Viewer"},
    {"", "License1", "  License  "},
    {"License1", "Howtogetalicense1", "How to get a license ?"},
    {"License1", "WhatIwillget1", "What I will get if I buy a license?"},
    {"", "Help1", "  Help  "},
    {"Help1", "Webaddresses1", "Web addresses"},
    {"Help1", "GettingStarted1", "Getting Started"},
    {"Help1", "About1", "About"},
};
// clang-format on
} // namespace

std::span<const Item> mainMenu()
{
    return items;
}

QList<QChar> accessKeys(const QStringList &captions)
{
    // In the Engine APIs list T, H and E go to the first three captions, so The Group API gets G;
    // by The Profiler API, P, R and O are taken too, and it gets F.
    QList<QChar> keys;
    QString taken;
    for (const QString &caption : captions) {
        QChar key;
        for (const QChar c : caption) {
            if (!c.isLetterOrNumber())
                continue;
            const QChar upper = c.toUpper();
            if (!taken.contains(upper)) {
                key = upper;
                taken.append(upper);
                break;
            }
        }
        // Appended even when null, so that keys and captions keep the same index.
        keys.append(key);
    }
    return keys;
}

QString markAccessKey(const QString &caption, QChar key)
{
    QString marked;
    // A null key counts as already marked, so the caption gets no mnemonic.
    bool done = key.isNull();
    for (const QChar c : caption) {
        if (c == QLatin1Char('&'))
            marked.append(QLatin1Char('&'));
        // With key E, Demos into SDKs becomes D&emos into SDKs; later matches are left plain.
        if (!done && c.toUpper() == key) {
            marked.append(QLatin1Char('&'));
            done = true;
        }
        marked.append(c);
    }
    return marked;
}

} // namespace menu
