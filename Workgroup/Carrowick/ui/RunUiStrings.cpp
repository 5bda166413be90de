#include "Carrowick/ui/RunUiStrings.h"

#include "Carrowick/RunStrings.h"
#include "Carrowick/ui/CRunLanguage.h"

#include <vector>

namespace {

struct UiString {
    uint32_t id;
    const char* text;
};

constexpr UiString kEnglish[] = {
    {3000, "&OK"},
    // Start-up failures.
    {3002, "The Veltrane Carrowick could not be launched."},
    {3003, "Please reinstall the application and try again."},
    {3004, "There was a problem with the provided file name."},
    {3005, "Please check for problematic characters and try again."},
    {3006, "The file could not be opened."},
    {3008, "The file name provided is too long."},
    {3009, "Please shorten the name and try again."},
    {3010, "There was a problem launching the Veltrane Carrowick application."},
    {3011, "Please reinstall the application and try again."},
    {3100, "Select multiple items by control-clicking."},
    {3101, "&Upload"},
    {3102, "Select items to Upload..."},
    {7126, "There was a problem retrieving the folder you requested."},
    {7127, " "},
    {7128, "There was a problem retrieving the folder you requested."},
    {7129, " "},
    {7130, "There was a problem with the folder you requested."},
    {7131, "Please try again."},
    {7132, "(disk full error)."},
    {7133, " "},
    // Alerts and conflict dialogs.
    {3110, "&New Version"},
    {3111, "&Skip File"},
    {3112, "&Cancel"},
    {3113, "A file named \"%s\" from:\n    \"%s\" \nalready exists at:\n    \"%s\"\n"},
    {3114, "You can cancel the transfer, skip this file and continue, or add it as a new version to the existing file."},
    {3311, "&Yes"},
    {3313, "&No"},
    {3314, "Do you want to open the file \"%s\" after downloading?"},
    {3316, "Do you want to open %d files after downloading?"},
    {3320, "&Replace"},
    {3321, "&Skip File"},
    {3322, "&Cancel"},
    {3323, "A file named \"%s\" from:\n    \"%s\"\nalready exists at:\n    \"%s\"\n"},
    {3324, "You can cancel the transfer, skip this file and continue or replace the local file with the server version."},
    {3128, "The file \"%s\" cannot be uploaded because a folder of that same name already exists at the chosen location."},
    {3129, "Please rename the file or choose a different save location and try again."},
    {3130, "The server \"%s\" reported an error."},
    {3132, "The server \"%s\" is not responding."},
    {3133, "Please try again or contact your server administrator."},
    {3134, "A folder \"%s\" cannot be uploaded because a file of that same name already exists at the chosen location."},
    {3135, "Please rename the folder or choose a different save location and try again."},
    {3136, "The upload could not be completed because there was a network problem."},
    {3137, "Please try again or contact your server administrator."},
    {3138, "The upload could not be completed because an error of type %ld occurred."},
    {3139, "Please try again."},
    {3140, "The Veltrane Carrowick needs more memory to upload."},
    {3141, "Please use System Properties to change the settings for the virtual memory paging file on your computer."},
    {3142, "%s will not accept a file larger than %s."},
    {3144, "%s will not accept more than %s at this time."},
    {3146, "%s will not accept more than %d items."},
    {3330, "There is not enough space on your hard disk to save the requested files."},
    {3331, "Please free up some space and try again."},
    {3334, "The file \"%s\" could not be saved due to a problem with the chosen disk."},
    {3335, "Please check that the disk has available room or run a disk utility to check its integrity."},
    {3336, "The file \"%s\" was locked or in use and could not be downloaded."},
    {3337, "Please make sure the file is unlocked and not in use and try again."},
    {3338, "The file \"%s\" cannot be downloaded because a folder of that same name already exists at the chosen location."},
    {3339, "Please rename the file or choose a different save location and try again."},
    {3340, "The server \"%s\" reported an error."},
    {3341, "Please try again or contact your server administrator."},
    {3342, "The server \"%s\" is not responding."},
    {3343, "Please try again or contact your server administrator."},
    {3344, "A folder \"%s\" cannot be downloaded because a file of that same name already exists at the chosen location."},
    {3345, "Please rename the folder or choose a different save location and try again."},
    {3346, "The download could not be completed because there was a network problem."},
    {3347, "Please try again or contact your server administrator."},
    {3348, "The download could not be completed because an error of type %ld occurred."},
    {3349, "Please try again."},
    {3350, "The Veltrane Carrowick needs more memory to download."},
    {3351, "Please use System Properties to change the settings for the virtual memory paging file on your computer."},
    // Progress window.
    {3200, "%d of %d"},
    {3202, "%d hours "},
    {3203, "%d minutes "},
    {3204, "%d seconds"},
    {3205, "%d hour "},
    {3206, "%d minute "},
    {3207, "%d second"},
    {3208, "%s of %s - %d%%"},
    {3209, "&OK"},
    {3210, "&Cancel"},
    {3212, "There are items to be transferred. Are you sure you want to stop?"},
    {3213, "Files that have already been transferred will be unaffected, but those that have not been transferred will be purged from the queue."},
    {3214, "Skipping:"},
    {3215, "Uploading:"},
    {3216, "Downloading:"},
    {3217, "Creating:"},
    {3218, "Seeking:"},
    {3219, "Securely connected to \"%s\""},
    {3220, "Connected to \"%s\""},
    {3221, "Contacting \"%s\""},
    {3301, "Unknown Server"},
    {3300, "Choose a location to save files from \"%s\""},
    // History window.
    {7100, "Unknown status"},
    {7101, "Operation skipped"},
    {7102, "Operation cancelled"},
    {7103, "File uploaded to"},
    {7104, "Error uploading"},
    {7105, "Upload stopped"},
    {7106, "File downloaded to"},
    {7107, "Error downloading"},
    {7108, "Download stopped"},
    {7109, "Folder created in"},
    {7110, "Error creating folder"},
    {7111, "Authentication succeeded"},
    {7112, "Authentication error"},
    {7113, "Check conflict succeeded"},
    {7114, "Check conflict error"},
    {7115, "Revert succeeded"},
    {7116, "Error reverting"},
    {7117, "Revert stopped"},
    {7118, "Upload skipped"},
    {7119, "Download skipped"},
    {7120, "Revert skipped"},
    {7134, " @ "},
    {7135, "Item"},
    {7136, "Size"},
    {7137, "Date"},
    {7138, "Status"},
};

struct LocalizedString {
    uint32_t locale;
    uint32_t id;
    const char* text;
};

// Translations; a text missing here is shown in English.
constexpr LocalizedString kTranslated[] = {
    {1036, 3200, "%d sur %d"},
    {1036, 3202, "%d heures "},
    {1036, 3203, "%d minutes "},
    {1036, 3204, "%d secondes"},
    {1036, 3205, "%d heure "},
    {1036, 3206, "%d minute "},
    {1036, 3207, "%d seconde"},
    {1036, 3208, "%s sur %s - %d%%"},
    {1036, 3209, "&OK"},
    {1036, 3210, "&Annuler"},
    {1036, 3212, "Des éléments restent à transférer. Voulez-vous vraiment arrêter ?"},
    {1036, 3214, "Ignoré :"},
    {1036, 3215, "Envoi :"},
    {1036, 3216, "Téléchargement :"},
    {1036, 3217, "Création :"},
    {1036, 3218, "Recherche :"},
    {1036, 3219, "Connexion sécurisée à \"%s\""},
    {1036, 3220, "Connecté à \"%s\""},
    {1036, 3221, "Contact de \"%s\""},
    {1036, 3301, "Serveur inconnu"},
};

} // namespace

std::string RunUiString(uint32_t id)
{
    if (uint32_t locale = ThreadLocale(); locale != kLocaleEnglish)
        for (const LocalizedString& s : kTranslated)
            if (s.locale == locale && s.id == id)
                return s.text;
    std::string text = RunString(id);
    if (!text.empty())
        return text;
    for (const UiString& s : kEnglish)
        if (s.id == id)
            return s.text;
    return {};
}

std::string FormatRunText(std::string_view format, std::initializer_list<std::string_view> inserts)
{
    std::string out;
    auto next = inserts.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        std::string_view rest = format.substr(i + 1);
        size_t len = 0;
        if (rest[0] == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (rest[0] == 's' || rest[0] == 'd' || rest[0] == 'u')
            len = 1;
        else if (rest.substr(0, 2) == "ld")
            len = 2;
        if (!len) {
            out += '%';
            continue;
        }
        if (next != inserts.end())
            out += *next++;
        i += len;
    }
    return out;
}
