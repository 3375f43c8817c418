#include "settings/SettingsFile.h"

#include "settings/ProfileFile.h"

namespace vd {

namespace {
const QString kOptions = "Options";
const QString kAdvanced = "AdvancedOptions";
} // namespace

void writeSettingsFile(const QString& path, const OptionValues& v) {
    ProfileFile f(path);
    f.writeInt(kOptions, "VideoQuality", v.videoQuality);
    f.writeInt(kOptions, "AudioQuality", v.audioQuality);
    f.writeInt(kOptions, "AudioFrequency", v.audioFrequency);
    f.writeInt(kOptions, "AudioBitrate", v.audioBitrate);
    f.writeInt(kOptions, "AudioChannels", v.audioChannels);
    f.writeInt(kOptions, "Brightness", v.brightness);
    f.writeInt(kOptions, "Saturation", v.saturation);
    f.writeInt(kOptions, "Contrast", v.contrast);
    f.writeInt(kOptions, "Sound", v.sound);
    f.writeString(kAdvanced, "Device", v.device);
    f.writeString(kAdvanced, "Orientation", v.orientation);
    f.writeInt(kAdvanced, "ArchosScreen", v.archosScreen);
    f.writeBool(kAdvanced, "2pass", v.twoPass);
    f.writeBool(kAdvanced, "Deinterlace", v.deinterlace);
    f.writeBool(kAdvanced, "VHQ", v.vhq);
    f.writeBool(kAdvanced, "DirectAudioStreamCopy", v.audioCopy);
    f.writeBool(kAdvanced, "DirectVideoStreamCopy", v.videoCopy);
    f.writeBool(kAdvanced, "NoAudio", v.noAudio);
    f.writeBool(kAdvanced, "Framerate", v.framerate);
    f.writeString(kAdvanced, "FPS", v.fps);
    f.writeBool(kAdvanced, "IVTC", v.ivtc);
    f.writeBool(kAdvanced, "BFrames", v.bFrames);
    f.writeBool(kAdvanced, "XviD", v.xvid);
    f.writeBool(kAdvanced, "volnorm", v.volnorm);
    f.writeBool(kAdvanced, "live", v.live);
    f.save();
}

OptionValues readSettingsFile(const QString& path) {
    const ProfileFile f(path);
    OptionValues v;
    v.videoQuality = f.readInt(kOptions, "VideoQuality", 12);
    v.audioQuality = f.readInt(kOptions, "AudioQuality", 1);
    v.audioFrequency = f.readInt(kOptions, "AudioFrequency", 5);
    v.audioBitrate = f.readInt(kOptions, "AudioBitrate", 58);
    v.audioChannels = f.readInt(kOptions, "AudioChannels", 100);
    v.brightness = f.readInt(kOptions, "Brightness", 16);
    v.saturation = f.readInt(kOptions, "Saturation", 42);
    v.contrast = f.readInt(kOptions, "Contrast", 0);
    v.sound = f.readInt(kOptions, "Sound", 0);
    v.device = f.readString(kAdvanced, "Device", "Vorlin");
    v.orientation = f.readString(kAdvanced, "Orientation", "Normal");
    v.archosScreen = f.readInt(kAdvanced, "ArchosScreen", 0);
    v.twoPass = f.readBool(kAdvanced, "2pass", false);
    v.deinterlace = f.readBool(kAdvanced, "Deinterlace", false);
    v.vhq = f.readBool(kAdvanced, "VHQ", true);
    v.audioCopy = f.readBool(kAdvanced, "DirectAudioStreamCopy", false);
    v.videoCopy = f.readBool(kAdvanced, "DirectVideoStreamCopy", false);
    v.noAudio = f.readBool(kAdvanced, "NoAudio", false);
    v.framerate = f.readBool(kAdvanced, "Framerate", false);
    v.fps = f.readString(kAdvanced, "FPS", "25.000");
    v.ivtc = f.readBool(kAdvanced, "IVTC", false);
    v.bFrames = f.readBool(kAdvanced, "BFrames", false);
    v.xvid = f.readBool(kAdvanced, "XviD", false);
    v.volnorm = f.readBool(kAdvanced, "volnorm", false);
    v.live = f.readBool(kAdvanced, "live", false);
    return v;
}

QString withSettingsExtension(const QString& path) {
    const QString name = path.mid(path.lastIndexOf('/') + 1);
    if (name.isEmpty() || name.contains('.'))
        return path;
    return path + ".kbxe";
}

} // namespace vd
