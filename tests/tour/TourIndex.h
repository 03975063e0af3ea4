#pragma once
// The tour's folder: the contact sheets of the picture set and an index page of every shot.

#include <string>

namespace kqtour {

// Draws the contact sheets ("sheets/", one per pack and folder, every picture at its own size,
// with "sheets/sheets.html" naming them); true when the sheets were written.
bool WriteContactSheets();

// Copies the shots the other gui suites keep (web windows, installer, uninstaller and updater
// pages, the room and hall under their own rigs) into the tour folder, then writes "index.html"
// over every PNG below it, grouped by folder; returns the number of shots it lists.
int WriteIndex();

std::string TourDir();

}  // namespace kqtour
