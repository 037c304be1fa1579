#pragma once
// The application object: where the system starts. Its open event checks that the database driver
// and engine files are in the installation, registers the ODBC driver and the data source (driver
// list, driver, data-source list, application path, the user's data source), connects sqlca,
// creates the drawing wrapper g_api and opens the splash window. Every failure on the way shows its
// message and ends start-up before a window is open, so the program ends. close releases the
// engine object and disconnects.
//
// Every path is taken from the current directory, not from the program's folder. The driver and
// engine files are the settings [database] odbc_driver and db_engine of repairdesk.ini; the
// database account is [database] uid and pwd, or the password in [database] password_file, a file
// only its owner may read (never shown or logged).
//
// With [database] server = postgresql://host[:port]/dbname the data is on that server: the same
// steps run, the driver check looks for the PostgreSQL driver only, and the user's data source
// names the server instead of the file. After connecting, a database without the system's tables is
// the connection failure.
#include <string>

#include "forms/ui/application.h"

class appcore : public forms::application {
  FORMS_CLASS(appcore, forms::application)

 public:
  appcore();

  void on_create() override;
  void on_open(const std::string& commandline) override;
  void on_close() override;
  void on_destroy() override;
  // Gives the program its icon, unless it has one: once its splash is shown, or before a box or
  // notice of a start that shows none.
  void show_program_icon();
};
