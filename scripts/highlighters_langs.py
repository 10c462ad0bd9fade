"""The built-in languages, described for highlighters_core."""

from highlighters_core import Lang, line_comment, block_comment, string_range, line_range, link_range, key_list, attrs

W = str.split
DQ = ('"', '"', "\\", False)
SQ = ("'", "'", "\\", False)
BT = ("`", "`", "\\", True)
DQ_NOESC = ('"', '"', None, False)
SQ_NOESC = ("'", "'", None, False)
C_LIKE_PAIRS = ("()", "[]", "{}")

C_KW = W("auto break case char const continue default do double else enum extern float for goto if inline int long "
         "register restrict return short signed sizeof static struct switch typedef union unsigned void volatile while "
         "_Alignas _Alignof _Atomic _Bool _Complex _Generic _Imaginary _Noreturn _Static_assert _Thread_local")
CPP_KW = C_KW[:] + W("alignas alignof and and_eq asm bitand bitor bool catch char8_t char16_t char32_t class compl concept "
                     "consteval constexpr constinit const_cast co_await co_return co_yield decltype delete dynamic_cast "
                     "explicit export false friend mutable namespace new noexcept not not_eq nullptr operator or or_eq "
                     "private protected public reinterpret_cast requires static_assert static_cast template this "
                     "thread_local throw true try typeid typename using virtual wchar_t xor xor_eq final override")
CPP_KW = [w for w in CPP_KW if not w.startswith("_")]
CS_KW = W("abstract as base bool break byte case catch char checked class const continue decimal default delegate do "
          "double else enum event explicit extern false finally fixed float for foreach goto if implicit in int interface "
          "internal is lock long namespace new null object operator out override params private protected public readonly "
          "ref return sbyte sealed short sizeof stackalloc static string struct switch this throw true try typeof uint ulong "
          "unchecked unsafe ushort using virtual void volatile while add alias ascending async await by descending dynamic "
          "equals from get global group into join let nameof notnull on orderby partial record remove select set unmanaged "
          "value var when where with yield init required file scoped")
JAVA_KW = W("abstract assert boolean break byte case catch char class const continue default do double else enum extends "
            "final finally float for goto if implements import instanceof int interface long native new package private "
            "protected public return short static strictfp super switch synchronized this throw throws transient try void "
            "volatile while true false null var record sealed permits non-sealed yield")
JS_KW = W("await break case catch class const continue debugger default delete do else export extends false finally for "
          "function if import in instanceof let new null of return static super switch this throw true try typeof "
          "undefined var void while with yield async get set")
TS_KW = JS_KW + W("abstract any as asserts bigint boolean declare enum implements infer interface is keyof module namespace "
                  "never number object private protected public readonly require string symbol type unique unknown "
                  "override satisfies accessor")
PY_KW = W("False None True and as assert async await break class continue def del elif else except finally for from "
          "global if import in is lambda nonlocal not or pass raise return try while with yield")
PY_BUILTINS = W("abs all any ascii bin bool bytearray bytes callable chr classmethod compile complex delattr dict dir "
                "divmod enumerate eval exec filter float format frozenset getattr globals hasattr hash help hex id input "
                "int isinstance issubclass iter len list locals map max memoryview min next object oct open ord pow "
                "print property range repr reversed round set setattr slice sorted staticmethod str sum super tuple type "
                "vars zip self")
BASH_KW = W("! case coproc do done elif else esac fi for function if in select then until while { } time [[ ]]")
BASH_BUILTINS = W("alias bg bind break builtin caller cd command compgen complete compopt continue declare dirs disown echo "
                  "enable eval exec exit export false fc fg getopts hash help history jobs kill let local logout mapfile "
                  "popd printf pushd pwd read readarray readonly return set shift shopt source suspend test times trap true "
                  "type typeset ulimit umask unalias unset wait")
PHP_KW = W("abstract and array as break callable case catch class clone const continue declare default do echo else "
           "elseif empty enddeclare endfor endforeach endif endswitch endwhile enum eval exit extends final finally fn "
           "for foreach function global goto if implements include include_once instanceof insteadof interface isset "
           "list match namespace new or print private protected public readonly require require_once return static "
           "switch throw trait try unset use var while xor yield true false null self parent")
GO_KW = W("break case chan const continue default defer else fallthrough for func go goto if import interface map "
          "package range return select struct switch type var true false nil iota")
GO_TYPES = W("bool byte complex64 complex128 error float32 float64 int int8 int16 int32 int64 rune string uint uint8 "
             "uint16 uint32 uint64 uintptr any comparable append cap clear close complex copy delete imag len make max "
             "min new panic print println real recover")
RUST_KW = W("as async await break const continue crate dyn else enum extern false fn for if impl in let loop match mod "
            "move mut pub ref return self Self static struct super trait true type union unsafe use where while abstract "
            "become box do final macro override priv try typeof unsized virtual yield")
RUST_TYPES = W("i8 i16 i32 i64 i128 isize u8 u16 u32 u64 u128 usize f32 f64 bool char str String Vec Option Result Box "
               "Some None Ok Err")
KOTLIN_KW = W("as break class continue do else false for fun if in interface is null object package return super this "
              "throw true try typealias typeof val var when while by catch constructor delegate dynamic field file "
              "finally get import init param property receiver set setparam where actual abstract annotation companion "
              "const crossinline data enum expect external final infix inline inner internal lateinit noinline open "
              "operator out override private protected public reified sealed suspend tailrec vararg value")
SWIFT_KW = W("associatedtype class deinit enum extension fileprivate func import init inout internal let open operator "
             "private precedencegroup protocol public rethrows static struct subscript typealias var break case catch "
             "continue default defer do else fallthrough for guard if in repeat return throw switch where while Any as "
             "await false is nil self Self super throws true try async actor some any convenience dynamic final lazy "
             "mutating nonmutating optional override required unowned weak willSet didSet get set")
SCALA_KW = W("abstract case catch class def do else extends false final finally for forSome if implicit import lazy match "
             "new null object override package private protected return sealed super this throw trait try true type val "
             "var while with yield given using enum export then end extension")
DART_KW = W("abstract as assert async await base break case catch class const continue covariant default deferred do "
            "dynamic else enum export extends extension external factory false final finally for Function get hide if "
            "implements import in interface is late library mixin new null of on operator part required rethrow return "
            "sealed set show static super switch sync this throw true try type typedef var void when while with yield")
D_KW = W("abstract alias align asm assert auto body bool break byte case cast catch cdouble cent cfloat char class const "
         "continue creal dchar debug default delegate delete deprecated do double else enum export extern false final "
         "finally float for foreach foreach_reverse function goto idouble if ifloat immutable import in inout int interface "
         "invariant ireal is lazy long macro mixin module new nothrow null out override package pragma private protected "
         "public pure real ref return scope shared short static struct super switch synchronized template this throw true "
         "try typeid typeof ubyte ucent uint ulong union unittest ushort version void wchar while with")
JULIA_KW = W("baremodule begin break catch const continue do else elseif end export false finally for function global if "
             "import let local macro module quote return struct true try using while abstract mutable primitive type where "
             "in isa nothing missing")
LUA_KW = W("and break do else elseif end false for function goto if in local nil not or repeat return then true until while")
RUBY_KW = W("BEGIN END __ENCODING__ __END__ __FILE__ __LINE__ alias and begin break case class def defined? do else elsif "
            "end ensure false for if in module next nil not or redo rescue retry return self super then true undef unless "
            "until when while yield")
PERL_KW = W("if elsif else unless while until for foreach do last next redo return sub my our local use no package "
            "require BEGIN END eval and or not xor eq ne lt gt le ge cmp print printf say die warn defined undef wantarray "
            "bless ref shift push pop splice keys values each exists delete open close chomp chop split join map grep sort")
PS_KW = W("begin break catch class continue data define do dynamicparam else elseif end enum exit filter finally for "
          "foreach from function hidden if in inlinescript param process return static switch throw trap try until using "
          "var while workflow parallel sequence")
SQL_STD = W("ABSOLUTE ACTION ADD ALL ALLOCATE ALTER AND ANY ARE AS ASC ASSERTION AT AUTHORIZATION AVG BEGIN BETWEEN BIT "
            "BIT_LENGTH BOTH BY CASCADE CASCADED CASE CAST CATALOG CHAR CHARACTER CHAR_LENGTH CHARACTER_LENGTH CHECK CLOSE "
            "COALESCE COLLATE COLLATION COLUMN COMMIT CONNECT CONNECTION CONSTRAINT CONSTRAINTS CONTINUE CONVERT "
            "CORRESPONDING COUNT CREATE CROSS CURRENT CURRENT_DATE CURRENT_TIME CURRENT_TIMESTAMP CURRENT_USER CURSOR DATE "
            "DAY DEALLOCATE DEC DECIMAL DECLARE DEFAULT DEFERRABLE DEFERRED DELETE DESC DESCRIBE DESCRIPTOR DIAGNOSTICS "
            "DISCONNECT DISTINCT DOMAIN DOUBLE DROP ELSE END END-EXEC ESCAPE EXCEPT EXCEPTION EXEC EXECUTE EXISTS EXTERNAL "
            "EXTRACT FALSE FETCH FIRST FLOAT FOR FOREIGN FOUND FROM FULL GET GLOBAL GO GOTO GRANT GROUP HAVING HOUR IDENTITY "
            "IMMEDIATE IN INDICATOR INITIALLY INNER INPUT INSENSITIVE INSERT INT INTEGER INTERSECT INTERVAL INTO IS ISOLATION "
            "JOIN KEY LANGUAGE LAST LEADING LEFT LEVEL LIKE LOCAL LOWER MATCH MAX MIN MINUTE MODULE MONTH NAMES NATIONAL "
            "NATURAL NCHAR NEXT NO NOT NULL NULLIF NUMERIC OCTET_LENGTH OF ON ONLY OPEN OPTION OR ORDER OUTER OUTPUT OVERLAPS "
            "PAD PARTIAL POSITION PRECISION PREPARE PRESERVE PRIMARY PRIOR PRIVILEGES PROCEDURE PUBLIC READ REAL REFERENCES "
            "RELATIVE RESTRICT REVOKE RIGHT ROLLBACK ROWS SCHEMA SCROLL SECOND SECTION SELECT SESSION SESSION_USER SET SIZE "
            "SMALLINT SOME SPACE SQL SQLCODE SQLERROR SQLSTATE SUBSTRING SUM SYSTEM_USER TABLE TEMPORARY THEN TIME TIMESTAMP "
            "TIMEZONE_HOUR TIMEZONE_MINUTE TO TRAILING TRANSACTION TRANSLATE TRANSLATION TRIM TRUE UNION UNIQUE UNKNOWN "
            "UPDATE UPPER USAGE USER USING VALUE VALUES VARCHAR VARYING VIEW WHEN WHENEVER WHERE WITH WORK WRITE YEAR ZONE "
            "OVER PARTITION ROW ROW_NUMBER RANK RECURSIVE WINDOW FILTER LATERAL BOOLEAN BIGINT CLOB BLOB ARRAY MERGE "
            "TRIGGER FUNCTION RETURNS RETURN CALL INDEX LIMIT OFFSET")
SQL_DIALECTS = {
    "SQL - Firebird": W("BLOB SEGMENT GENERATOR GEN_ID SEQUENCE RECREATE COMPUTED SUSPEND EXECUTE BLOCK RETURNING "
                        "FIRST SKIP ROWS CONTAINING STARTING ACTIVE INACTIVE POSITION TRIGGER BEFORE AFTER EXCEPTION "
                        "PLAN SHADOW DATABASE VARIABLE LIST BOOLEAN INT128 DECFLOAT"),
    "SQL - Informix": W("SERIAL SERIAL8 BIGSERIAL LVARCHAR MONEY DATETIME INT8 BYTE TEXT FRAGMENT EXTENT SPL DEFINE LET "
                        "FOREACH RAISE ON EXCEPTION SYSTEM TRACE CLUSTER DATABASE DIRTY COMMITTED UNLOAD LOAD OUTER "
                        "SKIP FIRST MATCHES NVL DECODE"),
    "SQL - InterBase": W("BLOB SEGMENT GENERATOR GEN_ID SUSPEND COMPUTED CONTAINING STARTING ACTIVE INACTIVE POSITION "
                         "TRIGGER BEFORE AFTER EXCEPTION PLAN SHADOW DATABASE ROWS BOOLEAN ENCRYPT DECRYPT"),
    "SQL - MariaDB": W("AUTO_INCREMENT ENGINE CHARSET UNSIGNED ZEROFILL TINYINT MEDIUMINT TINYTEXT MEDIUMTEXT LONGTEXT "
                       "ENUM SHOW DATABASES TABLES DESCRIBE EXPLAIN REPLACE IGNORE DELAYED LOW_PRIORITY HIGH_PRIORITY "
                       "STRAIGHT_JOIN SQL_CALC_FOUND_ROWS DELIMITER IF ELSEIF LOOP WHILE REPEAT ITERATE LEAVE SEQUENCE "
                       "RETURNING SYSTEM VERSIONING JSON_TABLE"),
    "SQL - MySQL": W("AUTO_INCREMENT ENGINE CHARSET UNSIGNED ZEROFILL TINYINT MEDIUMINT TINYTEXT MEDIUMTEXT LONGTEXT ENUM "
                     "SHOW DATABASES TABLES DESCRIBE EXPLAIN REPLACE IGNORE DELAYED LOW_PRIORITY HIGH_PRIORITY STRAIGHT_JOIN "
                     "SQL_CALC_FOUND_ROWS DELIMITER IF ELSEIF LOOP WHILE REPEAT ITERATE LEAVE JSON_TABLE LOCK UNLOCK"),
    "SQL - Oracle": W("VARCHAR2 NVARCHAR2 NUMBER PLS_INTEGER BINARY_INTEGER RAW LONG ROWID UROWID SYSDATE SYSTIMESTAMP "
                      "DUAL ROWNUM CONNECT PRIOR START NOCOPY PACKAGE BODY TYPE LOOP EXIT ELSIF RAISE PRAGMA AUTONOMOUS_TRANSACTION "
                      "BULK COLLECT FORALL SEQUENCE NEXTVAL CURRVAL SYNONYM TABLESPACE MINUS NVL DECODE"),
    "SQL - PostgreSQL": W("SERIAL BIGSERIAL TEXT BYTEA JSONB UUID ILIKE RETURNING LANGUAGE PLPGSQL DO PERFORM RAISE NOTICE "
                          "LOOP EXIT ELSIF VACUUM ANALYZE EXPLAIN SEQUENCE EXTENSION MATERIALIZED REFRESH CONCURRENTLY "
                          "LISTEN NOTIFY COPY TABLESPACE INHERITS"),
    "SQL - SQLite": W("AUTOINCREMENT PRAGMA VACUUM ATTACH DETACH GLOB REGEXP REPLACE ABORT FAIL IGNORE CONFLICT ROWID "
                      "WITHOUT STRICT INDEXED NOTNULL ISNULL TEMP VIRTUAL EXPLAIN QUERY PLAN REINDEX ANALYZE"),
    "SQL - Standard": [],
    "SQL - Sybase": W("IDENTITY TEXT IMAGE MONEY SMALLMONEY DATETIME SMALLDATETIME TINYINT BIT GO PRINT RAISERROR "
                      "WAITFOR TRUNCATE TRAN DUMP LOAD CHECKPOINT SETUSER READTEXT WRITETEXT HOLDLOCK NOHOLDLOCK"),
    "SQL - Transact": W("IDENTITY TOP NVARCHAR NTEXT IMAGE MONEY SMALLMONEY DATETIME2 DATETIMEOFFSET UNIQUEIDENTIFIER TINYINT "
                        "BIT GO PRINT RAISERROR THROW WAITFOR TRUNCATE TRAN TRY CATCH OUTPUT MERGE PIVOT UNPIVOT NOLOCK "
                        "APPLY OPENJSON OPENQUERY OPENROWSET NOCOUNT EXEC"),
}
PASCAL_KW = W("and array as asm begin case class const constructor destructor dispinterface div do downto else end except "
              "exports file finalization finally for function goto if implementation in inherited initialization inline "
              "interface is label library mod nil not object of or out packed procedure program property raise record "
              "repeat resourcestring set shl shr string then threadvar to try type unit until uses var while with xor "
              "absolute abstract assembler cdecl default dynamic export external far forward index message name near "
              "nodefault overload override pascal private protected public published read register reintroduce safecall "
              "stdcall virtual write operator strict sealed helper")
PASCAL_FOLD = (("begin", "end"), ("case", "end"), ("try", "end"), ("record", "end"), ("class", "end"),
               ("repeat", "until"))
BASIC_KW = W("and as boolean byval byref call case const dim do double each else elseif end exit false for function "
             "if in integer is long loop mod new next not nothing or private public redim rem return select set single "
             "step string sub then to true until wend while with xor")

COMMAND_WORDS = [
    'About', 'CharacterMap', 'CheckForUpdates', 'Clear', 'ClearBookmarks', 'ClickButton', 'ClipboardCopy',
    'ClipboardCopyWithLineNumbers', 'ClipboardCut', 'ClipboardPaste', 'CommandPromptProperties', 'Convert',
    'Decode', 'DecreaseIndent', 'DecryptAES', 'DeleteBeginningOfLine', 'DeleteCharForward', 'DeleteComments',
    'DeleteDuplicateLines', 'DeleteEmptyLines', 'DeleteEndOfLine', 'DeleteLine', 'DeleteWhitespace',
    'DeleteWhitespaceBackward', 'DeleteWhitespaceForward', 'DeleteWord', 'DeleteWordBackward',
    'DeleteWordForward', 'DirectoryClose', 'DirectoryDeleteSelected', 'DirectoryEdit',
    'DirectoryFileProperties', 'DirectoryFindInFiles', 'DirectoryNewFolder', 'DirectoryOpen',
    'DirectoryRefresh', 'DirectoryRename', 'DirectoryShowContextMenu', 'EasterEgg', 'Encode', 'EncryptAES',
    'Exit', 'FavouriteProperties', 'FileClose', 'FileCloseModified', 'FileCloseSelected',
    'FileCloseUnmodified', 'FileCloseÄll', 'FileCloseÄllOther', 'FileInfo', 'FileNew', 'FileNext', 'FileOpen',
    'FileOpenInBrowser', 'FilePrevious', 'FileProperties', 'FileReload', 'FileSave', 'FileSaveAll',
    'FileSaveAs', 'FileSearchClose', 'FileToggleCanClose', 'FileToggleReadOnly', 'FileToggleSearch',
    'FindAll', 'FindDuplicates', 'FindInFiles', 'FindNext', 'FindPrevious', 'FoldingCollapseAll',
    'FoldingCollapseAllDownFromSelectedLine', 'FoldingCollapseAllUpFromSelectedLine', 'FoldingCollapseLine',
    'FoldingExpandAll', 'FoldingExpandAllDownFromSelectedLine', 'FoldingExpandAllUpFromSelectedLine',
    'FoldingExpandLine', 'FoldingNext', 'FoldingPrevious', 'FormatFile', 'GoToBookmark', 'GoToLine',
    'GoToMatchingPair', 'GoToNextBookmark', 'GoToPreviousBookmark', 'HTMLExport', 'ImageViewRotateClockwise',
    'ImageViewRotateCounterClockwise', 'ImageViewZoomIn', 'ImageViewZoomOut', 'IncreaseIndent',
    'InsertBackspace', 'InsertChar', 'InsertControlCharacter', 'InsertDateTime', 'InsertGUID',
    'InsertHexColor', 'InsertLine', 'InsertLineBreak', 'InsertMode', 'InsertNull', 'InsertTab', 'InsertTag',
    'InsertText', 'JoinText', 'LanguageEditor', 'LineWrap', 'MacroOpen', 'MacroPause', 'MacroPlayback',
    'MacroPlaybackUntilEndOfFile', 'MacroRecord', 'MacroSave', 'MacroStop', 'MoveCaretBottom',
    'MoveCaretDown', 'MoveCaretLeft', 'MoveCaretLineBegin', 'MoveCaretLineEnd', 'MoveCaretPageBottom',
    'MoveCaretPageDown', 'MoveCaretPageLeft', 'MoveCaretPageRight', 'MoveCaretPageTop', 'MoveCaretPageUp',
    'MoveCaretRight', 'MoveCaretTop', 'MoveCaretUp', 'MoveCaretX', 'MoveCaretY', 'MoveLinesDown',
    'MoveLinesUp', 'MoveNextWord', 'MovePreviousWord', 'MoveSelection', 'OpenClipboardHistory', 'Options',
    'OutputClose', 'OutputCloseAll', 'OutputCloseAllOther', 'OutputCloseSelected', 'OutputCollapseAll',
    'OutputCopySelectedToClipboard', 'OutputCopyToClipboard', 'OutputExpandAll', 'OutputOpenFiles',
    'OutputOpenSelectedFiles', 'OutputRefresh', 'OutputSelectAll', 'OutputUnselectAll', 'OverwriteMode',
    'PDFFindNext', 'PDFFindPrevious', 'PDFNextPage', 'PDFPreviousPage', 'PDFRotatePageClockwise',
    'PDFRotatePageCounterClockwise', 'PDFSearchClose', 'PDFToggleSearch', 'PDFZoomIn', 'PDFZoomOut',
    'PowerShellProperties', 'Print', 'PrintPreview', 'Redo', 'RefreshXMLTree', 'ReopenProperties', 'Replace',
    'SFTPConnect', 'SFTPDisconnect', 'SFTPDownloadFile', 'SFTPEdit', 'SFTPUploadFile', 'ScrollDown',
    'ScrollLeft', 'ScrollRight', 'ScrollUp', 'SelectActiveFileForTextCompare',
    'SelectActiveFileFromDirectory', 'SelectActiveMenuPage', 'SelectAll', 'SelectionCaretX',
    'SelectionCaretY', 'SelectionDown', 'SelectionEditorBottom', 'SelectionEditorTop', 'SelectionLeft',
    'SelectionLineBegin', 'SelectionLineEnd', 'SelectionPageBottom', 'SelectionPageDown', 'SelectionPageLeft',
    'SelectionPageRight', 'SelectionPageTop', 'SelectionPageUp', 'SelectionRight', 'SelectionUp',
    'SelectionWord', 'SelectionWordLeft', 'SelectionWordRight', 'SendFeedback', 'Shortcuts',
    'ShowOutputBookmarks', 'Sleep', 'SortAsc', 'SortDesc', 'SortRandom', 'SpacesToTabs', 'SpeakingPause',
    'SpeakingStart', 'SpeakingStop', 'SpellCheckFindNextError', 'SpellCheckFindPreviousError', 'SplitText',
    'TabsToSpaces', 'TextCompare', 'ToggleBlockComment', 'ToggleBookmark', 'ToggleBookmarkList', 'ToggleCase',
    'ToggleColorSelection', 'ToggleDirectory', 'ToggleEncodingSelection', 'ToggleFullScreen',
    'ToggleHexEditor', 'ToggleHighlighterSelection', 'ToggleLayout', 'ToggleLineComment', 'ToggleLineNumbers',
    'ToggleMainMenu', 'ToggleMenuBar', 'ToggleMiniMap', 'ToggleMoveCaretAtTheEndAfterReload', 'ToggleOutput',
    'ToggleReloadAutomatically', 'ToggleRollOutMenu', 'ToggleRuler', 'ToggleSelectionMode',
    'ToggleSkinSelector', 'ToggleSpecialChars', 'ToggleSpellCheck', 'ToggleSplit', 'ToggleStatusBar',
    'ToggleSyncEdit', 'ToggleTitleBarApplicationName', 'ToggleTitleBarFavourite',
    'ToggleTitleBarFavouriteList', 'ToggleTitleBarFileList', 'ToggleTitleBarFilename',
    'ToggleTitleBarMagnifier', 'ToggleTitleBarOptions', 'ToggleToolbar', 'ToggleTrimTrailingSpaces',
    'ToggleWordWrap', 'ToggleXMLTree', 'Translate', 'TrimBoth', 'TrimLeft', 'TrimRight', 'Undo',
    'ValidateXML', 'ViewFiles', 'VisitHomepage', 'ZoomEditor',
]
CMAKE_COMMANDS = [
    'add_compile_definitions', 'add_compile_options', 'add_custom_command', 'add_custom_target',
    'add_definitions', 'add_dependencies', 'add_executable', 'add_library', 'add_link_options',
    'add_subdirectory', 'add_test', 'aux_source_directory', 'block', 'break', 'build_command', 'build_name',
    'cmake_host_system_information', 'cmake_language', 'cmake_minimum_required', 'cmake_parse_arguments',
    'cmake_path', 'cmake_policy', 'configure_file', 'continue', 'create_test_sourcelist', 'ctest_build',
    'ctest_configure', 'ctest_coverage', 'ctest_empty_binary_directory', 'ctest_memcheck',
    'ctest_read_custom_files', 'ctest_run_script', 'ctest_sleep', 'ctest_start', 'ctest_submit', 'ctest_test',
    'ctest_update', 'ctest_upload', 'define_property', 'else', 'elseif', 'enable_language', 'enable_testing',
    'endblock', 'endforeach', 'endfunction', 'endif', 'endmacro', 'endwhile', 'exec_program',
    'execute_process', 'export', 'export_library_dependencies', 'file', 'find_file', 'find_library',
    'find_package', 'find_path', 'find_program', 'fltk_wrap_ui', 'foreach', 'function', 'get_cmake_property',
    'get_directory_property', 'get_filename_component', 'get_property', 'get_source_file_property',
    'get_target_property', 'get_test_property', 'if', 'include', 'include_directories',
    'include_external_msproject', 'include_guard', 'include_regular_expression', 'install', 'install_files',
    'install_programs', 'install_targets', 'link_directories', 'link_libraries', 'list', 'load_cache',
    'load_command', 'macro', 'make_directory', 'mark_as_advanced', 'math', 'message', 'option',
    'output_required_files', 'project', 'qt_wrap_cpp', 'qt_wrap_ui', 'remove', 'remove_definitions', 'return',
    'separate_arguments', 'set', 'set_directory_properties', 'set_property', 'set_source_files_properties',
    'set_target_properties', 'set_tests_properties', 'site_name', 'source_group', 'string', 'subdir_depends',
    'subdirs', 'target_compile_definitions', 'target_compile_features', 'target_compile_options',
    'target_include_directories', 'target_link_directories', 'target_link_libraries', 'target_link_options',
    'target_precompile_headers', 'target_sources', 'try_compile', 'try_run', 'unset', 'use_mangled_mesa',
    'utility_source', 'variable_requires', 'variable_watch', 'while', 'write_file',
]


# A script delimiter ("<%", "%>") is a directive token of its own; the code beside it keeps its colours.
def script_mark(token):
    r = line_range(token, "Directive", "Directive")
    r["Properties"] = {"CloseOnAnyTerm": True}
    return r


def html_like(name, script=True, xsl=False):
    ranges = [block_comment("<!--", "-->"),
              {"Type": "String", "Attributes": attrs("String"),
               "TokenRange": {"Open": "<![CDATA[", "Close": "]]>", "OpenBreakType": "Any", "CloseBreakType": "Any"}}]
    if script:
        ranges.append({"Name": "Script", "CaseSensitive": True, "Attributes": attrs("Editor"),
                       "TokenRange": {"Open": "<script", "Close": "</script>", "OpenBreakType": "Any",
                                      "CloseBreakType": "Any"},
                       "SubRules": {"Range": [{"File": "JavaScript", "IncludeRange": "JavaScript main"}]}})
        ranges.append({"Name": "Style", "Attributes": attrs("Editor"),
                       "TokenRange": {"Open": "<style", "Close": "</style>", "OpenBreakType": "Any",
                                      "CloseBreakType": "Any"},
                       "SubRules": {"Range": [{"File": "CSS", "IncludeRange": "CSS main"}]}})
    tag = {"Type": "Attribute", "Attributes": attrs("Attribute"),
           "TokenRange": {"Open": "<", "Close": ">", "OpenBreakType": "Any", "CloseBreakType": "Any"},
           "SubRules": {"Range": [string_range('"', '"', None, True), string_range("'", "'", None, True)]}}
    ranges.append(tag)
    ranges.append({"Type": "Character", "Attributes": attrs("Character"), "AllowedCharacters":
                   "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789#;",
                   "TokenRange": {"Open": "&", "Close": "", "OpenBreakType": "Any"}})
    void = W("area base br col embed hr img input link meta source track wbr") if script else []
    if script:
        sample = ["<!DOCTYPE html>", "<html>", "<!-- A comment -->", "<head>",
                  "<style>body { color: red; }</style>", "<script>", "function hello() { return \"Hello\"; }",
                  "</script>", "</head>", "<body class=\"main\">&amp; text<br></body>", "</html>"]
    elif xsl:
        sample = ["<?xml version=\"1.0\"?>", "<!-- A comment -->",
                  "<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\">",
                  "  <xsl:template match=\"/\">&amp;<![CDATA[ raw ]]></xsl:template>", "</xsl:stylesheet>"]
    else:
        sample = ["<?xml version=\"1.0\" encoding=\"UTF-8\"?>", "<!-- A comment -->", "<root attribute=\"value\">",
                  "  <item>&amp; text<![CDATA[ raw ]]></item>", "</root>"]
    skips = [("<!--", "-->", "MultiLine"), ("<![CDATA[", "]]>", "MultiLine")]
    return Lang(name, keywords=(), line=(), block=(), strings=(), case=False, fold=(), pairs=(), skips=skips,
                hex_prefix=None, numbers=False, ranges=ranges, sample=sample, fold_tags=True, void=void,
                highlighter_extra={"MultiHighlighter": True} if script else {},
                main_extra={})


def build():
    langs = []
    A = langs.append
    # The default: plain text whose web and mail addresses are links.
    A(Lang("Text", line=(), block=(), strings=(), case=False, fold=(), pairs=("()", "[]", "{}"), hex_prefix=None,
           numbers=False, ranges=[link_range("http://"), link_range("https://"), link_range("ftp://"),
                                  link_range("www."), link_range("mailto:", "MailtoLink")],
           sample=["Plain text with a link to https://example.com/page?x=1", "and a mail to mailto:someone@example.com",
                   "or www.example.org in a line."],
           highlighter_extra={"Editor": {"URIOpener": "true", "TextFolding": "true"}}))
    A(Lang("C", C_KW, chars=(SQ,), directive="#", lists={"Method": W("printf scanf malloc free memcpy strlen")}))
    A(Lang("C++", CPP_KW, chars=(SQ,), directive="#", lists={"Method": W("std cout cin endl string vector map")}))
    A(Lang("Arduino", CPP_KW, chars=(SQ,), directive="#",
           lists={"Method": W("setup loop pinMode digitalWrite digitalRead analogRead analogWrite delay millis Serial "
                              "HIGH LOW INPUT OUTPUT")}))
    A(Lang("Objective-C", C_KW + W("id self super nil Nil YES NO BOOL SEL IMP Class @interface @implementation @end "
                                   "@protocol @property @synthesize @selector @class @autoreleasepool @try @catch "
                                   "@finally @throw"), chars=(SQ,), directive="#"))
    A(Lang("Objective-C++", CPP_KW + W("id self super nil YES NO BOOL SEL @interface @implementation @end @protocol "
                                       "@property @synthesize @selector"), chars=(SQ,), directive="#"))
    A(Lang("C#", CS_KW, strings=(DQ, ('@"', '"', None, True)), chars=(SQ,), directive="#"))
    A(Lang("Java", JAVA_KW, chars=(SQ,), lists={"Attribute": W("@Override @Deprecated @SuppressWarnings "
                                                                "@FunctionalInterface @SafeVarargs")}))
    A(Lang("JavaScript", JS_KW, strings=(DQ, SQ, BT)))
    A(Lang("TypeScript", TS_KW, strings=(DQ, SQ, BT)))
    A(Lang("CoffeeScript", W("and or is isnt not yes no on off if else unless then for in of by while until loop "
                             "switch when break continue return try catch finally throw class extends super new "
                             "this null undefined true false do delete typeof instanceof await yield"),
           line=("#",), block=(("###", "###"),), strings=(DQ, SQ), fold=()))
    A(Lang("ActionScript", JS_KW + W("dynamic final internal native override private protected public package "
                                     "interface implements include namespace use each is as Number int uint String "
                                     "Boolean Object Array void"), strings=(DQ, SQ)))
    A(Lang("Apex", W("abstract activate and any array as asc autonomous begin bigdecimal blob break bulk by byte case "
                     "cast catch char class collect commit const continue convertcurrency decimal default delete desc "
                     "do else end enum exception exit export extends false final finally float for from future "
                     "global goto group having hint if implements import in inner insert instanceof interface into "
                     "int join last_90_days last_month last_n_days last_week like limit list long loop map merge new "
                     "next_90_days next_month next_n_days next_week not null nulls number object of on or outer "
                     "override package parallel pragma private protected public retrieve return returning rollback "
                     "savepoint search select set short sort stat static super switch synchronized system testmethod "
                     "then this this_month this_week throw today tolabel tomorrow transaction trigger true try type "
                     "undelete update upsert using virtual webservice when where while with without yesterday"),
           strings=(SQ,), case=False))
    A(Lang("Go", GO_KW, strings=(DQ, ("`", "`", None, True)), chars=(SQ,), lists={"Method": GO_TYPES}))
    # A quote opens a character literal or names a lifetime ('a, 'static): the literal ends at its closing
    # quote, a lifetime at the first break character after its name. Not a skip region, so that a
    # lifetime never hides the folds and words after it.
    rust_char = string_range("'", "'", "\\", False, element="Character", type_="Character")
    rust_char["Properties"]["CloseOnTerm"] = True
    rust_char["Delimiters"] = " \t!\"#$%&()*+,-./:;<=>?@[]^`{|}~"
    A(Lang("Rust", RUST_KW, chars=(), lists={"Method": RUST_TYPES}, hex_prefix="0x", ranges=[rust_char],
           extra_sample=["  let c = 'x';"]))
    A(Lang("Kotlin", KOTLIN_KW, strings=(('"""', '"""', None, True), DQ), chars=(SQ,)))
    A(Lang("Swift", SWIFT_KW, strings=(('"""', '"""', None, True), DQ), directive="#"))
    A(Lang("Scala", SCALA_KW, strings=(('"""', '"""', None, True), DQ), chars=(SQ,)))
    A(Lang("Groovy", JAVA_KW + W("def as in trait it"), strings=(('"""', '"""', None, True), ("'''", "'''", None, True),
                                                               DQ, SQ)))
    A(Lang("Dart", DART_KW, strings=(('"""', '"""', None, True), ("'''", "'''", None, True), DQ, SQ)))
    A(Lang("D", D_KW, block=(("/*", "*/"), ("/+", "+/")), strings=(DQ, ("`", "`", None, True)), chars=(SQ,)))
    A(Lang("Carbon", W("abstract adapt addr alias and as auto base break case choice class constraint continue "
                       "default else extend final fn for forall friend if impl import in interface let library "
                       "like match namespace not observe or override package partial private protected require "
                       "return returned Self self template then type var virtual where while i32 i64 u32 u64 f32 "
                       "f64 bool String true false"), block=()))
    A(Lang("Chapel", W("align as atomic begin bool borrowed break by catch class cobegin coforall config const "
                       "continue defer delete dmapped do domain else enum except export extern false for forall "
                       "forwarding if imag in index inline inout int iter label let lifetime local locale module new "
                       "nil noinit nothing on only otherwise out override owned param private proc prototype public "
                       "real record reduce ref require return scan select serial shared single sparse string subdomain "
                       "sync then this throw throws true try type uint union unmanaged use var when where while with "
                       "yield zip"), strings=(DQ, SQ)))
    # The shading language keeps C's words but not C11's underscore keywords.
    A(Lang("GLSL", [w for w in C_KW if not w.startswith("_")] + W("attribute uniform varying layout in out inout centroid flat smooth noperspective patch "
                            "sample buffer shared coherent volatile restrict readonly writeonly precision highp "
                            "mediump lowp invariant discard bool vec2 vec3 vec4 ivec2 ivec3 ivec4 bvec2 bvec3 bvec4 "
                            "uvec2 uvec3 uvec4 mat2 mat3 mat4 sampler2D sampler3D samplerCube subroutine true false"),
           directive="#", strings=()))
    A(Lang("Solidity", W("abstract address anonymous as assembly bool break bytes calldata catch constant constructor "
                         "continue contract delete do else emit enum error event external fallback false for function "
                         "if immutable import indexed interface internal is library mapping memory modifier new "
                         "override payable pragma private public pure receive return returns revert storage string "
                         "struct true try type uint uint256 int int256 unchecked using view virtual while wei ether "
                         "msg block tx require assert"), strings=(DQ, SQ)))
    A(Lang("Hack", PHP_KW + W("async await shape vec dict keyset tuple newtype type enum arraykey mixed nonnull "
                              "num noreturn"), line=("//", "#"), strings=(DQ, SQ), fold=(("{", "}"),)))
    A(Lang("PHP", PHP_KW, line=("//", "#"), strings=(DQ, SQ), case=False,
           ranges=[script_mark("<?php"), script_mark("?>")]))
    A(Lang("Odin", W("asm auto_cast bit_set break case cast context continue defer distinct do dynamic else enum "
                     "fallthrough for foreign if import in map not_in or_else or_return package proc return struct "
                     "switch transmute typeid union using when where true false nil int i32 i64 u8 f32 f64 bool "
                     "string rune rawptr"), strings=(DQ, ("`", "`", None, True)), chars=(SQ,)))
    A(Lang("V", W("as asm assert atomic break const continue defer else enum false fn for go goto if import in "
                  "interface is isreftype lock match module mut none or pub return rlock select shared sizeof "
                  "spawn static struct true type typeof union unsafe volatile __global __offsetof"),
           strings=(DQ, SQ, ("`", "`", None, False))))
    A(Lang("Zig", W("addrspace align allowzero and anyframe anytype asm async await break callconv catch comptime "
                    "const continue defer else enum errdefer error export extern fn for if inline linksection "
                    "noalias noinline nosuspend opaque or orelse packed pub resume return struct suspend switch "
                    "test threadlocal try union unreachable usingnamespace var volatile while true false null "
                    "undefined"), block=(), line=("//",), chars=(SQ,)))
    A(Lang("Gravity", W("func class struct enum var const if else for in while repeat switch case default break "
                        "continue return true false null undefined self super import module extern static public "
                        "private internal lazy"), strings=(DQ, SQ)))
    A(Lang("Objeck", W("class method function native public private static virtual interface implements from use "
                       "bundle enum consts if else do while for each break continue return select other label "
                       "leaving critical New As Nil true false Int Float Char Byte Bool String"),
           line=("#",), block=(("#~", "~#"),), strings=(DQ,), chars=(SQ,)))
    A(Lang("UnrealScript", W("abstract array auto break case class config const continue default defaultproperties "
                             "delegate do else enum event exec extends false final for foreach function global if "
                             "ignores instanced latent local native new none out private protected public reliable "
                             "replication return self simulated state static struct super switch transient true "
                             "unreliable until var while within bool byte float int name string vector rotator"),
           case=False, chars=(("'", "'", "\\", False),)))
    A(Lang("VRCalc++", CPP_KW, chars=(SQ,), directive="#"))
    A(Lang("DWScript", PASCAL_KW + W("lambda implies ensure require old async await"), line=("//",),
           block=(("{", "}"), ("(*", "*)")), strings=(SQ_NOESC, DQ_NOESC), case=False, fold=PASCAL_FOLD,
           hex_prefix="$", pairs=("()", "[]")))
    for pascal in ("Object Pascal", "Free Pascal"):
        if pascal:
            A(Lang(pascal, PASCAL_KW, line=("//",), block=(("{", "}"), ("(*", "*)")), strings=(SQ_NOESC,),
                   case=False, fold=PASCAL_FOLD, hex_prefix="$", pairs=("()", "[]")))
    A(Lang("Delphi Form Module", W("object inherited inline end item true false"), line=(), block=(),
           strings=(SQ_NOESC,), case=False, fold=(("object", "end"), ("inherited", "end"), ("item", "end")),
           hex_prefix="$", pairs=("()", "[]", "<>"),
           sample=["object Form1: TForm1", "  Left = 0", "  Caption = 'Form'", "  Visible = True", "  Color = $00FF00",
                   "end"]))
    A(Lang("Component Pascal", W("ABSTRACT ARRAY BEGIN BY CASE CLOSE CONST DIV DO ELSE ELSIF EMPTY END EXIT "
                                 "EXTENSIBLE FOR IF IMPORT IN IS LIMITED LOOP MOD MODULE NIL OF OR OUT POINTER "
                                 "PROCEDURE RECORD REPEAT RETURN THEN TO TYPE UNTIL VAR WHILE WITH BOOLEAN CHAR "
                                 "INTEGER REAL SET TRUE FALSE"), line=(), block=(("(*", "*)"),),
           strings=(DQ_NOESC, SQ_NOESC), fold=(("BEGIN", "END"), ("RECORD", "END")), hex_prefix=None,
           pairs=("()", "[]")))
    for m, extra in (("Modula-2", "DEFINITION IMPLEMENTATION EXPORT FROM QUALIFIED CARDINAL BITSET"),
                     ("Modula-3", "INTERFACE BRANDED EXCEPTION EXCEPT FINALLY LOCK METHODS OBJECT OVERRIDES RAISE "
                                  "RAISES READONLY REF TRY TYPECASE UNSAFE UNTRACED REFANY TEXT")):
        A(Lang(m, W("AND ARRAY BEGIN BY CASE CONST DIV DO ELSE ELSIF END EXIT FOR IF IMPORT IN LOOP MOD MODULE "
                    "NOT OF OR POINTER PROCEDURE RECORD REPEAT RETURN SET THEN TO TYPE UNTIL VAR WHILE WITH "
                    "BOOLEAN CHAR INTEGER REAL TRUE FALSE NIL " + extra), line=(), block=(("(*", "*)"),),
               strings=(DQ_NOESC, SQ_NOESC), fold=(("BEGIN", "END"), ("RECORD", "END")), hex_prefix=None,
               pairs=("()", "[]")))
    A(Lang("Python", PY_KW, line=("#",), block=(),
           strings=(('"""', '"""', "\\", True), ("'''", "'''", "\\", True), DQ, SQ), fold=(),
           lists={"Method": PY_BUILTINS}, fold_options={"BythonPreprocessor": True},
           sample=["# A line comment", "def hello(name):", "    \"\"\"A docstring.\"\"\"",
                   "    if name is not None and len(name) > 0:", "        return 'Hello, ' + name + \"!\" + str(42)",
                   "    return None"]))
    A(Lang("GDScript", W("if elif else for while match break continue pass return class class_name extends is in "
                         "as self signal func static const enum var onready export setget breakpoint preload await "
                         "yield assert void true false null PI TAU INF NAN"), line=("#",), block=(),
           strings=(('"""', '"""', "\\", True), DQ, SQ), fold=(), fold_options={"BythonPreprocessor": True}))
    A(Lang("Nim", W("addr and as asm bind block break case cast concept const continue converter defer discard "
                    "distinct div do elif else end enum except export finally for from func if import in include "
                    "interface is isnot iterator let macro method mixin mod nil not notin object of or out proc ptr "
                    "raise ref return shl shr static template try tuple type using var when while xor yield true false"),
           line=("#",), block=(("#[", "]#"),), strings=(('"""', '"""', None, True), DQ), chars=(SQ,), fold=(),
           fold_options={"BythonPreprocessor": True}))
    A(Lang("Julia", JULIA_KW, line=("#",), block=(("#=", "=#"),), strings=(('"""', '"""', "\\", True), DQ),
           fold=(("function", "end"), ("begin", "end"), ("module", "end"), ("struct", "end"), ("let", "end"),
                 ("quote", "end"), ("macro", "end"))))
    A(Lang("Lua", LUA_KW, line=("--",), block=(("--[[", "]]"),), strings=(DQ, SQ, ("[[", "]]", None, True)),
           fold=(("function", "end"), ("do", "end"), ("then", "end"), ("repeat", "until"))))
    A(Lang("Ruby", RUBY_KW, line=("#",), block=(("=begin", "=end"),), strings=(DQ, SQ),
           fold=(("def", "end"), ("class", "end"), ("module", "end"), ("do", "end"), ("begin", "end"))))
    A(Lang("Elixir", W("after alias and case catch cond def defmacro defmacrop defmodule defp defprotocol defimpl "
                       "defstruct do else end false fn for if import in nil not or quote raise receive require "
                       "rescue true try unless unquote use when with"), line=("#",), block=(),
           strings=(('"""', '"""', "\\", True), DQ, SQ), fold=(("do", "end"), ("fn", "end"))))
    A(Lang("Erlang", W("after and andalso band begin bnot bor bsl bsr bxor case catch cond div end fun if let not of "
                       "or orelse receive rem try when xor module export import define record include"),
           line=("%",), block=(), strings=(DQ,), fold=(("begin", "end"), ("case", "end"), ("if", "end"),
                                                      ("receive", "end"), ("try", "end")), hex_prefix=None))
    A(Lang("Elm", W("if then else case of let in type alias module exposing import as port where infix effect "
                    "command subscription True False"), line=("--",), block=(("{-", "-}"),),
           strings=(('"""', '"""', "\\", True), DQ), chars=(SQ,), fold=()))
    A(Lang("F#", W("abstract and as assert base begin class default delegate do done downcast downto elif else end "
                   "exception extern false finally fixed for fun function global if in inherit inline interface "
                   "internal lazy let match member module mutable namespace new not null of open or override "
                   "private public rec return select sig static struct then to true try type upcast use val void "
                   "when while with yield"), block=(("(*", "*)"),), strings=(('"""', '"""', None, True), DQ),
           fold=(("begin", "end"), ("struct", "end"), ("class", "end"))))
    A(Lang("OCaml", W("and as assert begin class constraint do done downto else end exception external false for "
                      "fun function functor if in include inherit initializer lazy let match method module mutable "
                      "new nonrec object of open or private rec sig struct then to true try type val virtual when "
                      "while with"), line=(), block=(("(*", "*)"),), strings=(DQ,),
           fold=(("begin", "end"), ("struct", "end"), ("sig", "end"), ("object", "end"))))
    lisp_kw = W("defun defmacro defvar defparameter defconstant let let* lambda if cond when unless progn setq setf "
                "loop do dolist dotimes quote function and or not car cdr cons list nil t")
    A(Lang("Lisp", lisp_kw, line=(";",), block=(("#|", "|#"),), strings=(DQ,), fold=(("(", ")"),), pairs=("()",),
           hex_prefix=None))
    A(Lang("Clojure", W("def defn defn- defmacro fn let if do when cond loop recur quote var try catch finally "
                        "throw ns require import nil true false and or not"), line=(";",), block=(),
           strings=(DQ,), fold=(("(", ")"),), hex_prefix="0x"))
    A(Lang("Racket", W("define lambda let let* letrec if cond case when unless begin set! quote and or not "
                       "require provide module struct else #t #f"), line=(";",), block=(("#|", "|#"),),
           strings=(DQ,), fold=(("(", ")"),), pairs=("()", "[]"), hex_prefix=None))
    A(Lang("Red", W("func function does has if either unless case switch while until loop repeat foreach forall "
                    "break continue return exit make copy print probe true false none object context"),
           line=(";",), block=(), strings=(DQ, ("{", "}", "^", True)), fold=(("[", "]"),), pairs=("[]", "()"),
           hex_prefix=None))
    A(Lang("R", W("if else repeat while function for in next break TRUE FALSE NULL Inf NaN NA NA_integer_ "
                  "NA_real_ NA_character_ library require return"), line=("#",), block=(), strings=(DQ, SQ)))
    A(Lang("MATLAB", W("break case catch classdef continue else elseif end for function global if otherwise "
                       "parfor persistent return spmd switch try while true false"), line=("%",),
           block=(("%{", "%}"),), strings=(SQ_NOESC, DQ_NOESC), fold=(("function", "end"), ("if", "end"),
                                                                    ("for", "end"), ("while", "end"))))
    A(Lang("Perl", PERL_KW, line=("#",), block=(), strings=(DQ, SQ)))
    A(Lang("TclTk", W("after append array break catch cd close concat continue else elseif eof error eval exec "
                      "exit expr fconfigure file for foreach format gets glob global if incr info join lappend "
                      "lindex linsert list llength lrange lreplace lsearch lsort namespace open package proc puts "
                      "pwd read regexp regsub rename return scan seek set socket source split string switch "
                      "tell time trace unset update uplevel upvar variable vwait while button label entry frame "
                      "pack grid place bind"), line=("#",), block=(), strings=(DQ,)))
    A(Lang("AWK", W("BEGIN END if else while for do break continue next nextfile exit return delete in getline "
                    "print printf function func length substr index split sub gsub match sprintf tolower toupper "
                    "NR NF FS OFS RS ORS FILENAME"), line=("#",), block=(), strings=(DQ,)))
    A(Lang("Bash", BASH_KW, line=("#",), block=(), strings=(DQ, SQ_NOESC, ("`", "`", "\\", False)), fold=(),
           lists={"Method": BASH_BUILTINS}, hex_prefix=None,
           sample=["#!/bin/bash", "# A line comment", "for name in one two; do",
                   "  if [ \"$name\" = 'one' ]; then echo \"Hello, $name\" 42; fi", "done"]))
    A(Lang("PowerShell", PS_KW, line=("#",), block=(("<#", "#>"),), strings=(('"', '"', "`", False), SQ_NOESC),
           case=False))
    A(Lang("Batch", W("call cd chdir cls copy del dir echo else endlocal errorlevel exist exit for goto if in md "
                      "mkdir move not nul pause popd pushd rd rem ren rename rmdir set setlocal shift start type "
                      "do off on"), line=("rem ", "::"), block=(), strings=(DQ_NOESC,), case=False, fold=(("(", ")"),),
           hex_prefix=None))
    A(Lang("Command File", COMMAND_WORDS, line=("//", ";", "#"), block=(), strings=(DQ_NOESC,), case=False,
           fold=(), hex_prefix=None,
           sample=["// Open a file, format it and save it", "FileOpen(\"C:\\temp\\file.json\")", "FormatFile(JSON)",
                   "GoToLine", "Sleep(500)", "FileSave"]))
    A(Lang("AutoHotkey", W("if else loop while for in break continue return goto gosub global local static "
                           "class extends new try catch finally throw until MsgBox Send Run Sleep WinActivate "
                           "WinWait IfWinActive SetTimer Hotkey true false"), line=(";",), block=(("/*", "*/"),),
           strings=(DQ_NOESC,), case=False))
    A(Lang("AutoIt v3", W("And ByRef Case Const ContinueCase ContinueLoop Default Dim Do Else ElseIf EndFunc EndIf "
                          "EndSelect EndSwitch EndWith Enum Exit ExitLoop False For Func Global If In Local Next Not "
                          "Or ReDim Return Select Static Step Switch Then To True Until WEnd While With"),
           line=(";",), block=(("#cs", "#ce"),), strings=(DQ_NOESC, SQ_NOESC), case=False,
           fold=(("Func", "EndFunc"), ("If", "EndIf"), ("While", "WEnd"), ("For", "Next"))))
    A(Lang("NSIS", W("Function FunctionEnd Section SectionEnd Name OutFile InstallDir RequestExecutionLevel Page "
                     "UninstPage SetOutPath File WriteUninstaller CreateShortCut Delete RMDir MessageBox Goto Return "
                     "Call StrCmp IntCmp Var Exec ExecWait WriteRegStr ReadRegStr DeleteRegKey"),
           line=(";", "#"), block=(("/*", "*/"),), strings=(DQ_NOESC, SQ_NOESC), case=False,
           fold=(("Function", "FunctionEnd"), ("Section", "SectionEnd")), directive="!"))
    A(Lang("Inno Setup", PASCAL_KW, line=("//", ";"), block=(("{", "}"),), strings=(SQ_NOESC, DQ_NOESC),
           case=False, fold=PASCAL_FOLD, hex_prefix="$", directive="#",
           ranges=[line_range("[", "Attribute", "Attribute", boln=True)],
           sample=["[Setup]", "AppName=\"My Program\"", "; A comment", "[Code]", "begin",
                   "  if True then Result := 'Hello' + 42;", "end"]))
    A(Lang("ABAP", W("ABAP ADD APPEND ASSIGN AT BEGIN BREAK-POINT CALL CASE CATCH CHECK CLASS CLEAR CLOSE COLLECT "
                     "COMMIT CONCATENATE CONDENSE CONSTANTS CONTINUE CREATE DATA DEFINE DELETE DESCRIBE DO ELSE "
                     "ELSEIF END ENDCASE ENDCLASS ENDDO ENDFORM ENDFUNCTION ENDIF ENDLOOP ENDMETHOD ENDMODULE "
                     "ENDSELECT ENDTRY ENDWHILE EXIT EXPORTING FIELD-SYMBOLS FORM FUNCTION IF IMPORTING INSERT "
                     "INTO LOOP METHOD MODIFY MODULE MOVE OF PERFORM RAISE READ REPORT RETURN SELECT TABLE TABLES "
                     "TRY TYPE TYPES UPDATE WHERE WHILE WRITE"), line=('"',), block=(),
           strings=(SQ_NOESC, ("`", "`", None, False)), case=False,
           ranges=[line_range("*", "Comment", "LineComment", boln=True)],
           fold=(("IF", "ENDIF"), ("LOOP", "ENDLOOP"), ("FORM", "ENDFORM"), ("METHOD", "ENDMETHOD")),
           hex_prefix=None, sample=["* A line comment", "REPORT zhello.", "\" A line comment", "IF sy-subrc = 0.",
                                    "  WRITE 'Hello, World!' 42.", "ENDIF."]))
    A(Lang("Ada", W("abort abs abstract accept access aliased all and array at begin body case constant declare "
                    "delay delta digits do else elsif end entry exception exit for function generic goto if in "
                    "interface is limited loop mod new not null of or others out overriding package pragma private "
                    "procedure protected raise range record rem renames requeue return reverse select separate "
                    "some subtype synchronized tagged task terminate then type until use when while with xor"),
           line=("--",), block=(), strings=(DQ_NOESC,), case=False,
           fold=(("begin", "end"), ("record", "end"), ("loop", "end")), hex_prefix=None))
    A(Lang("Cobol", W("ACCEPT ADD CALL COMPUTE DATA DISPLAY DIVIDE DIVISION ELSE END-IF END-PERFORM ENVIRONMENT "
                      "EVALUATE EXIT FILE GOBACK IDENTIFICATION IF MOVE MULTIPLY OPEN PERFORM PIC PICTURE "
                      "PROCEDURE PROGRAM-ID READ SECTION STOP RUN SUBTRACT THEN TO UNTIL VALUE VARYING WHEN "
                      "WORKING-STORAGE WRITE"), line=("*>",), block=(), strings=(DQ_NOESC, SQ_NOESC), case=False,
           fold=(("IF", "END-IF"), ("PERFORM", "END-PERFORM")), hex_prefix=None))
    A(Lang("Eiffel", W("across agent alias all and as assign attached attribute check class convert create "
                       "Current debug deferred detachable do else elseif end ensure expanded export external "
                       "False feature from frozen if implies inherit inspect invariant like local loop not note "
                       "obsolete old once only or Precursor redefine rename require rescue Result retry select "
                       "separate some then True TUPLE undefine until variant Void when xor"), line=("--",),
           block=(), strings=(('"', '"', "%", False),), chars=(("'", "'", "%", False),), case=False,
           fold=(("do", "end"), ("class", "end"), ("if", "end"), ("from", "end")), hex_prefix="0x"))
    A(Lang("Euphoria", W("and as break by case constant continue do else elsedef elsif elsifdef end entry enum "
                         "exit export for function global goto if ifdef include label loop namespace not or "
                         "override procedure public retry return routine switch then to type until while with "
                         "without xor atom integer sequence object"), line=("--",), block=(("/*", "*/"),),
           strings=(DQ,), chars=(SQ,), fold=(("function", "end"), ("procedure", "end"), ("if", "end"),
                                              ("while", "end"), ("for", "end"))))
    for basic, extra, fold in (
            ("FreeBASIC", "declare type enum namespace print input sizeof ptr any", (("sub", "end"), ("function", "end"))),
            ("PureBasic", "procedure endprocedure procedurereturn structure endstructure if endif for next "
                          "repeat until while wend select endselect debug", (("procedure", "endprocedure"),)),
            ("Visual Basic", "class module namespace imports inherits implements interface property get "
                             "shared friend protected overrides overridable try catch finally throw",
             (("sub", "end sub"), ("function", "end function"), ("class", "end class"))),
            ("VBScript", "class property get let option explicit on error resume randomize",
             (("sub", "end sub"), ("function", "end function"))),
            ("Visual FoxPro", "procedure endproc endfunc endif enddo endfor endcase endscan scan local "
                              "public private parameters lparameters define endwith local",
             (("procedure", "endproc"), ("if", "endif"), ("do", "enddo")))):
        line = ("'",) if basic not in ("Visual FoxPro", "PureBasic") else (("*", "&&") if basic == "Visual FoxPro" else (";",))
        A(Lang(basic, BASIC_KW + W(extra), line=line, block=(), strings=(DQ_NOESC,), case=False, fold=fold,
               hex_prefix="&h" if basic != "PureBasic" else "$"))
    A(Lang("ASP", BASIC_KW + W("response request server session application write redirect"), line=("'",),
           block=(), strings=(DQ_NOESC,), case=False, fold=(), hex_prefix="&h",
           ranges=[script_mark("<%"), script_mark("%>")],
           sample=["<%", "' A line comment", "Dim name", "If name = \"\" Then Response.Write \"Hello\" & 42",
                   "%>"]))
    A(Lang("Structured Text", W("PROGRAM END_PROGRAM FUNCTION END_FUNCTION FUNCTION_BLOCK END_FUNCTION_BLOCK VAR "
                                "VAR_INPUT VAR_OUTPUT VAR_IN_OUT VAR_GLOBAL END_VAR IF THEN ELSIF ELSE END_IF CASE "
                                "OF END_CASE FOR TO BY DO END_FOR WHILE END_WHILE REPEAT UNTIL END_REPEAT EXIT "
                                "RETURN AND OR XOR NOT MOD TRUE FALSE BOOL INT DINT REAL LREAL STRING TIME"),
           line=("//",), block=(("(*", "*)"),), strings=(SQ_NOESC,), case=False,
           fold=(("PROGRAM", "END_PROGRAM"), ("IF", "END_IF"), ("VAR", "END_VAR"), ("FOR", "END_FOR")),
           hex_prefix="16#"))
    for asm, kw in (("Assembler - 6502", "ADC AND ASL BCC BCS BEQ BIT BMI BNE BPL BRK BVC BVS CLC CLD CLI CLV CMP "
                                         "CPX CPY DEC DEX DEY EOR INC INX INY JMP JSR LDA LDX LDY LSR NOP ORA PHA "
                                         "PHP PLA PLP ROL ROR RTI RTS SBC SEC SED SEI STA STX STY TAX TAY TSX TXA "
                                         "TXS TYA"),
                    ("Assembler - 68HC11", "ABA ABX ABY ADCA ADCB ADDA ADDB ADDD ANDA ANDB ASL ASLA ASLB ASR BCC BCS "
                                           "BEQ BGE BGT BHI BLE BLO BLS BLT BMI BNE BPL BRA BSR CLC CLI CLR CMPA CMPB "
                                           "COM CPD CPX CPY DEC DECA DECB DEX DEY INC INCA INCB INX INY JMP JSR LDAA "
                                           "LDAB LDD LDS LDX LDY LSR NOP ORAA ORAB PSHA PSHB PULA PULB ROL ROR RTI "
                                           "RTS SEC SEI STAA STAB STD STS STX STY SUBA SUBB SWI TAB TBA TST WAI")):
        l = Lang(asm, (), line=(";",), block=(), strings=(DQ_NOESC, SQ_NOESC), case=False, fold=(),
                 hex_prefix="$", lists={"AssemblerReservedWord": W(kw), "Directive": W(".ORG .BYTE .WORD ORG EQU "
                                                                                   "FCB FDB RMB END")})
        l.line = []
        l.ranges = [line_comment(";", "AssemblerComment")]
        A(l)
    A(Lang("CSS", W("color background background-color border margin padding width height display position top "
                    "left right bottom font font-family font-size font-weight text-align float clear overflow "
                    "z-index opacity flex grid content transition transform animation cursor"),
           line=(), strings=(DQ, SQ), case=False, hex_prefix="#",
           lists={"Value": W("none auto inherit initial block inline flex grid absolute relative fixed bold "
                             "italic center solid red green blue black white !important")},
           sample=["/* A block comment */", "body {", "  color: red; width: 42px; content: \"x\"; background: #1F1F1F;",
                   "  display: block;", "}"]))
    A(Lang("JSON", W("true false null"), line=(), block=(), strings=(DQ,), fold=(("{", "}"), ("[", "]")),
           hex_prefix=None, pairs=("{}", "[]"), sample=["{", "  \"name\": \"Hello\",", "  \"values\": [1, 2.5, true, false, null]", "}"]))
    A(Lang("JSON5", W("true false null Infinity NaN"), strings=(DQ, SQ), fold=(("{", "}"), ("[", "]")), pairs=("{}", "[]"),
           sample=["// A line comment", "{", "  /* A block comment */", "  name: 'Hello', value: 0x1F, \"n\": 42,",
                   "  flag: true", "}"]))
    A(Lang("YAML", W("true false null yes no on off"), line=("#",), block=(), strings=(DQ, SQ_NOESC), fold=(),
           case=False, hex_prefix="0x", highlighter_extra={"YAML": True}, pairs=("[]", "{}"),
           fold_options={"BythonPreprocessor": True},
           sample=["# A line comment", "name: Hello", "values:", "  - \"a string\"", "  - 'another' ", "  - 42",
                   "enabled: true"]))
    A(Lang("INI", W("true false yes no on off"), line=(";", "#"), block=(), strings=(DQ_NOESC,), case=False,
           fold=(), pairs=(), hex_prefix=None, ranges=[line_range("[", "Attribute", "Attribute", boln=True)],
           sample=["; A comment", "[Section]", "Name=\"Hello\"", "Count=42", "Enabled=true"]))
    A(Lang("Git", W("text binary eol crlf lf diff merge filter export-ignore"), line=("#",), block=(),
           strings=(), fold=(), hex_prefix=None, numbers=False, pairs=("[]",),
           sample=["# A comment", "*.txt text eol=lf", "*.png binary", "build/"]))
    A(Lang("Makefile", W("ifeq ifneq ifdef ifndef else endif include define endef export unexport override "
                         "vpath .PHONY .SUFFIXES .DEFAULT"), line=("#",), block=(), strings=(DQ, SQ), fold=(),
           hex_prefix=None, ranges=[{"Type": "Directive", "Attributes": attrs("Directive"),
                                     "TokenRange": {"Open": "$(", "Close": ")", "OpenBreakType": "Any",
                                                    "CloseBreakType": "Any"}}],
           sample=["# A comment", ".PHONY: all", "all: $(OBJECTS)", "\tgcc -o \"program\" $(OBJECTS) -O2",
                   "ifeq ($(CC),gcc)", "endif"]))
    A(Lang("CMake", CMAKE_COMMANDS, line=("#",), block=(("#[[", "]]"),), strings=(DQ,), case=False, fold=(
        ("if", "endif"), ("foreach", "endforeach"), ("function", "endfunction"), ("macro", "endmacro"),
        ("while", "endwhile")), hex_prefix=None, pairs=("()",),
        sample=["# A comment", "#[[ A block comment ]]", "cmake_minimum_required(VERSION 3.25)",
                "if(WIN32)", "  message(STATUS \"Hello\" 42)", "endif()"]))
    A(Lang("Diff", (), line=(), block=(), strings=(), fold=(), hex_prefix=None, numbers=False, pairs=(),
           ranges=[line_range("+", "String", "String", True), line_range("-", "Comment", "LineComment", True),
                   line_range("@@", "Directive", "Directive", True), line_range("diff", "ReservedWord",
                                                                                "ReservedWord", True)],
           sample=["diff --git a/file b/file", "@@ -1,2 +1,2 @@", "-old line", "+new line", " same line"]))
    A(Lang("Log file", W("ERROR WARNING WARN INFO DEBUG TRACE FATAL CRITICAL"), line=(), block=(), strings=(DQ,),
           case=False, fold=(), hex_prefix="0x",
           sample=["2026-12-15 12:00:00 INFO Started \"service\" 42", "2026-12-15 12:00:01 ERROR Failed at 0x1F"]))
    A(Lang("MIME", W("From To Subject Date Cc Bcc Content-Type Content-Transfer-Encoding MIME-Version Message-ID "
                     "boundary charset"), line=(), block=(), strings=(DQ_NOESC,), case=False, fold=(),
           hex_prefix=None, numbers=False, ranges=[link_range("http://"), link_range("https://"),
                                                    link_range("mailto:", "MailtoLink")],
           sample=["From: someone", "Subject: Hello", "Content-Type: text/plain; charset=\"utf-8\"", "",
                   "See https://example.com"]))
    A(Lang("Markdown", (), line=(), block=(("<!--", "-->"),), strings=(("`", "`", None, False),), fold=(),
           hex_prefix=None, numbers=False, pairs=("()", "[]"),
           ranges=[line_range("#", "ReservedWord", "ReservedWord", True),
                   line_range(">", "Comment", "LineComment", True),
                   {"Type": "String", "Attributes": attrs("String"),
                    "TokenRange": {"Open": "```", "Close": "```", "OpenBreakType": "Any", "CloseBreakType": "Any"}},
                   {"Type": "Attribute", "Attributes": attrs("Attribute"),
                    "TokenRange": {"Open": "**", "Close": "**", "OpenBreakType": "Any", "CloseBreakType": "Any"},
                    "Properties": {"CloseOnEndOfLine": True}},
                   link_range("http://"), link_range("https://")],
           sample=["# A heading", "> A quote", "Some **bold** text and `code` with https://example.com",
                   "<!-- A comment -->", "```", "code block", "```"]))
    A(Lang("LaTex", W("\\begin \\end \\section \\subsection \\chapter \\documentclass \\usepackage \\textbf "
                      "\\textit \\emph \\item \\label \\ref \\cite \\newcommand \\title \\author \\maketitle"),
           line=("%",), block=(), strings=(), fold=(("\\begin", "\\end"),), hex_prefix=None, pairs=("{}", "[]"),
           delimiters="!\"#$%&'()*+,-./:;<=>?@[]^`{|}~",
           sample=["% A comment", "\\documentclass{article}", "\\begin{document}", "\\section{Hello} 42",
                   "\\end{document}"]))
    # A group's brace runs straight into its control word ("{\\rtf1"): no break character follows it.
    A(Lang("Rich Text Format", (), line=(), block=(), strings=(), fold=(("{", "}", {"BreakCharFollows": False}),),
           hex_prefix=None,
           pairs=("{}",), ranges=[{"Type": "ReservedWord", "Attributes": attrs("ReservedWord"),
                                   "AllowedCharacters": "abcdefghijklmnopqrstuvwxyz0123456789-",
                                   "TokenRange": {"Open": "\\", "Close": "", "OpenBreakType": "Any"}}],
           sample=["{\\rtf1\\ansi", "{\\fonttbl\\f0 Arial;}", "\\b Hello\\b0 42", "}"]))
    A(Lang("G-code", W("G0 G1 G2 G3 G4 G17 G18 G19 G20 G21 G28 G90 G91 G92 M0 M1 M2 M3 M4 M5 M6 M8 M9 M30 M104 "
                       "M106 M107 M109 M140 M190 T0 T1"), line=(";",), block=(("(", ")"),), strings=(), fold=(),
           case=False, hex_prefix=None, pairs=(),
           lists={"Attribute": W("X Y Z E F S P I J")}, sample=["; A comment", "G21 (millimetres)", "G1 X10 Y20 F1500",
                                                             "M3 S1000"]))
    A(Lang("VTL", W("#set #if #elseif #else #end #foreach #include #parse #macro #stop #break #evaluate #define "
                    "true false in"), line=("##",), block=(("#*", "*#"),), strings=(DQ, SQ),
           fold=(("#if", "#end"), ("#foreach", "#end"), ("#macro", "#end")), hex_prefix=None,
           delimiters="!\"$%&'()*+,-./:;<=>?@[\\]^`{|}~",
           sample=["## A line comment", "#* A block comment *#", "#if($name)", "  #set($x = \"Hello\" + 42)",
                   "#end"]))
    A(html_like("HTML with Scripts"))
    A(html_like("XML", script=False))
    A(html_like("XSL", script=False, xsl=True))
    for sql, words in SQL_DIALECTS.items():
        line = ("--", "#") if sql in ("SQL - MySQL", "SQL - MariaDB") else ("--",)
        A(Lang(sql, SQL_STD + words, line=line, strings=(("'", "'", None, False),), case=False,
               fold=(("begin", "end"), ("case", "end")), pairs=("()",),
               ranges=[string_range('"', '"', None, False, element="Attribute", type_="Attribute")],
               sample=["-- A line comment", "/* A block comment */", "begin", "  select name, 42 from customers",
                       "  where city = 'Helsinki' and id in (1, 2) order by name;", "end"]))
    return [l for l in langs if l is not None]
