#pragma once
// The socket beside the single-instance lock: the running program listens there, and a second
// start hands it the file it was given instead of starting another window.

#include <QObject>
#include <QString>
#include <string>

class QLocalServer;

namespace kvilon {

class InstanceServer : public QObject {
    Q_OBJECT
  public:
    // Only the holder of the lock listens: a socket file left by a crash is taken over.
    explicit InstanceServer(const QString& socketPath, QObject* parent = nullptr);
    bool Listening() const;

  signals:
    void FilePassed(const QString& path);

  private:
    void Accept();
    QLocalServer* server_;
};

// The second start's part: true once the running instance took `absolutePath`. It may
// still be starting, so the connection is tried for a few seconds.
bool PassFileToRunningInstance(const QString& socketPath, const std::string& absolutePath);

}  // namespace kvilon
