#pragma once

// The database engines a connection string can select through its Provider.
enum class Stroj { SQLite, PostgreSQL, SQLServer };
