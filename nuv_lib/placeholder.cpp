/* Placeholder so that the nuv_lib target has a source until the library's modules exist.
   Delete this file when the first real nuv_lib source is added. */
