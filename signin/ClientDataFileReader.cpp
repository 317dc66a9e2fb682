/*
 * Reads a data file through the application's reader and restates the outcome in the sign-in's own
 * type, one status for one status.
 */
#include "signin/ClientDataFileReader.h"

#include "app/datafile/EncryptedDataFile.h"

ClientDataFile readClientDataFile(const QString &path, const QString &passPhrase)
{
    const DataFileContent content = readDataFileAt(path, passPhrase);
    ClientDataFile file;
    file.value = content.value;
    // There is no default case: a status added to DataFileStatus needs its own case here, or the
    // result keeps its initial status.
    switch (content.status) {
    case DataFileStatus::Ok:
        file.status = ClientDataFile::Status::Ok;
        break;
    case DataFileStatus::Missing:
        file.status = ClientDataFile::Status::Missing;
        break;
    case DataFileStatus::Unreadable:
        file.status = ClientDataFile::Status::Unreadable;
        break;
    case DataFileStatus::Undecipherable:
        file.status = ClientDataFile::Status::Undecipherable;
        break;
    case DataFileStatus::Invalid:
        file.status = ClientDataFile::Status::Invalid;
        break;
    }
    return file;
}
