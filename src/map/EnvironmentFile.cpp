/*
 * Reads a chart environment profile into a TEnvironment (optional chart centre, zoom, and an
 * ordered list of layer file names with their visibility), then applies it to a TGlobe. Each named
 * layer file is looked up without regard to case in the environment file's own folder and loaded.
 * It is given the listed visibility and replaces any globe layer of the same name. Problems go to
 * `messages`: a layer that cannot be found or loaded is skipped, but an unreadable environment
 * file makes the load answer false before the globe is touched.
 */
#include "map/EnvironmentFile.h"

#include "core/Folders.h"
#include "core/Messages.h"
#include "core/ProfileFile.h"
#include "core/Text.h"
#include "map/Globe.h"
#include "map/LayerFile.h"
#include "map/PositionText.h"

#include <system_error>

namespace tarnwake::map {

std::optional<TEnvironment> ReadEnvironmentFile(const std::filesystem::path& file,
                                                core::IMessages& messages) {
    // The error_code overload keeps a filesystem failure from throwing; such a failure reads as
    // "not a file" and is reported as missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        messages.Error("Cannot find Environment file: " + file.string());
        return std::nullopt;
    }
    const core::TProfileFile profile(file);
    if (!profile.LoadError().empty()) {
        messages.Error(profile.LoadError());
        return std::nullopt;
    }
    TEnvironment environment;
    // The centre is set only when the text parses; otherwise it stays empty, and the globe's
    // opening centre is left as it was.
    if (const auto centreText = profile.Find("Chart", "Centre")) {
        TGeoPos centre;
        if (TextToPosition(*centreText, "Chart centre in " + file.string(), true, messages,
                           centre)) {
            environment.centre = centre;
        }
    }
    if (const auto zoomText = profile.Find("Chart", "Zoom")) {
        const auto zoom = core::ParseReal(core::TrimView(*zoomText));
        // An unparsable or negative zoom (say "-2") warns and keeps TEnvironment's default zoom
        // rather than failing the file.
        if (zoom && *zoom >= 0.0) {
            environment.zoom = *zoom;
        } else {
            messages.Warn("Warning! Environment file " + file.string() + ": the chart zoom \"" +
                          *zoomText + "\" is not a distance in nautical miles.");
        }
    }
    // Keys are read as Layer1, Layer2, … and the first missing or blank one ends the list. So a
    // file with Layer1 and Layer3 yields only Layer1. Visibility comes from LayerNVisible and
    // defaults to true.
    for (int n = 1; n <= kMaxEnvironmentLayers; ++n) {
        const std::string key = "Layer" + std::to_string(n);
        const auto name = profile.Find("Layers", key);
        if (!name || core::TrimView(*name).empty()) {
            break;
        }
        environment.layers.push_back(
            {core::Trim(*name), profile.ReadBool("Layers", key + "Visible", true)});
    }
    return environment;
}

bool LoadEnvironmentFile(TGlobe& globe, const std::filesystem::path& file,
                         core::IMessages& messages) {
    const auto environment = ReadEnvironmentFile(file, messages);
    if (!environment) {
        return false;
    }
    const std::filesystem::path folder = file.parent_path();
    for (const TEnvironmentLayer& entry : environment->layers) {
        // The returned path, not `entry.file`, is loaded, so a layer named in a different case
        // from the file on disk still loads.
        const auto path = core::FindFileNoCase(folder, entry.file);
        if (!path) {
            messages.Error("Cannot find layer file " + (folder / entry.file).string() +
                           " named by " + file.string());
            continue;
        }
        TLayerFileResult loaded = LoadLayerFile(*path);
        for (const std::string& warning : loaded.warnings) {
            messages.Warn("Warning! " + warning);
        }
        if (!loaded.layer) {
            messages.Error(loaded.error);
            continue;
        }
        loaded.layer->Visible = entry.visible;
        // An existing layer with the loaded layer's name is removed first, so loading the same
        // environment twice replaces layers rather than doubling them.
        if (TGlobeLayer* old = globe.FindLayer(loaded.layer->Name())) {
            globe.RemoveLayer(old);
        }
        globe.AddLayer(std::move(loaded.layer));
    }
    if (environment->centre) {
        globe.OpeningCentre = *environment->centre;
    }
    // Unlike the centre, the zoom is always written, even when the file gave none.
    globe.OpeningZoom = environment->zoom;
    globe.EnvironmentFile = file.string();
    return true;
}

} // namespace tarnwake::map
